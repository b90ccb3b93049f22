/*
 * Reserves a set of file names sharing one number by creating the files empty. Each number is
 * tried with the extensions in order; a taken name removes the files just made for that number and
 * moves on to the next, while any other error ends the search.
 */
#include "platform/files/numbered_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kalvero {
namespace {

std::string numbered_name(std::string_view stem, int n, std::string_view extension) {
    char number[16];
    // The width pads but does not cut: 7 gives "007" and 1234 gives "1234".
    std::snprintf(number, sizeof number, "%03d", n);
    return std::string(stem) + "-" + number + "." + std::string(extension);
}

void remove_all(const std::vector<std::string>& names) {
    for (const std::string& name : names) std::remove(name.c_str());
}

}  // namespace

NumberedFiles create_numbered_files(std::string_view stem,
                                    std::initializer_list<std::string_view> extensions) {
    NumberedFiles result;
    for (int n = 1; n <= kMaxFileNumber; ++n) {
        std::vector<std::string> created;
        bool taken = false;
        for (const std::string_view extension : extensions) {
            std::string name = numbered_name(stem, n, extension);
            std::FILE* f = std::fopen(name.c_str(), "wbx");  // "x": fails on an existing file
            if (!f) {
                // Saved before remove_all, whose std::remove calls may change errno.
                const int error = errno;
                remove_all(created);
                if (error != EEXIST) {
                    result.error = "cannot write " + name + ": " + std::strerror(error);
                    return result;
                }
                taken = true;
                break;
            }
            std::fclose(f);
            created.push_back(std::move(name));
        }
        if (!taken) {
            result.names = std::move(created);
            return result;
        }
    }
    result.error = "no free " + std::string(stem) + "-NNN name left";
    return result;
}

}  // namespace kalvero
