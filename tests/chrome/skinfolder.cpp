#include "chrome/skinimages.h"

#include <gtest/gtest.h>

namespace
{

// Every test of the run draws from the skin pictures of the build's program folder.
class SkinFolder : public testing::Environment
{
public:
    void SetUp() override { SkinImages::setFolder(QStringLiteral(VELISTO_APPDIR)); }
};

const testing::Environment *const skinFolder = testing::AddGlobalTestEnvironment(new SkinFolder);

} // namespace
