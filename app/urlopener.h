#pragma once

class QUrl;

// Opens an address in the user's browser or mail program.
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;
    virtual void openUrl(const QUrl &url) = 0;
};
