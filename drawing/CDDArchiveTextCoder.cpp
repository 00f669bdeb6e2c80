#include "drawing/CDDArchiveTextCoder.h"

#include <mutex>

namespace {

struct Installed
{
    std::mutex mutex;
    std::shared_ptr<const CDDArchiveTextCoder> coder;
};

Installed& installedCoder()
{
    static Installed installed;
    return installed;
}

} // namespace

std::shared_ptr<const CDDArchiveTextCoder> CDDArchiveTextCoder::installed()
{
    Installed& s = installedCoder();
    std::lock_guard lock(s.mutex);
    return s.coder;
}

void CDDArchiveTextCoder::install(std::shared_ptr<const CDDArchiveTextCoder> coder)
{
    Installed& s = installedCoder();
    std::lock_guard lock(s.mutex);
    s.coder = std::move(coder);
}
