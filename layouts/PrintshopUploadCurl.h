#pragma once

// The libcurl side of the print-shop upload: the callbacks handed to
// libcurl and the form-field parser. Callers use PrintshopUpload.h.

#include <cstddef>
#include <curl/curl.h>

class CUploadProgress;

// Where write_data collects the reply.
struct PrintshopReplyState
{
    std::size_t used = 0;
    char* buffer = nullptr;
    std::size_t size = 0;
};

// Keeps at most size - 1 bytes of the reply, zero-terminated; answers the
// bytes taken, so that a longer reply ends the transfer with a write error.
std::size_t write_data(char* data, std::size_t size, std::size_t count, void* state);

// Hands the upload's progress to the CUploadProgress; non-zero (abort) when
// it answers false.
int progress_callback(void* progress, curl_off_t downloadTotal, curl_off_t downloadNow,
                      curl_off_t uploadTotal, curl_off_t uploadNow);

// Adds the field "name=value" as a plain text part. 0 on success, 1 when
// the field is malformed, names a file ("@…" or "<…", never read) or the
// part cannot be made; the reason is logged.
int formparse(const char* field, curl_mime* form);
