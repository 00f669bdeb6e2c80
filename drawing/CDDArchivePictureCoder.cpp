#include "drawing/CDDArchivePictureCoder.h"

#include <mutex>

namespace {

struct Installed
{
    std::mutex mutex;
    std::shared_ptr<const CDDArchivePictureCoder> coder;
};

Installed& installedCoder()
{
    static Installed installed;
    return installed;
}

} // namespace

std::shared_ptr<const CDDArchivePictureCoder> CDDArchivePictureCoder::installed()
{
    Installed& s = installedCoder();
    std::lock_guard lock(s.mutex);
    return s.coder;
}

void CDDArchivePictureCoder::install(std::shared_ptr<const CDDArchivePictureCoder> coder)
{
    Installed& s = installedCoder();
    std::lock_guard lock(s.mutex);
    s.coder = std::move(coder);
}
