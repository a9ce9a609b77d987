#pragma once

// The parts of a skinned frame that resize its window when dragged.
enum class FrameHandle { Left, Right, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };
