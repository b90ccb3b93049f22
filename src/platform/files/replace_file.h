#pragma once

#include <string>
#include <string_view>

#include "platform/api/output_result.h"

namespace kalvero {

// Writes `bytes` as the whole new content of the file at `path`, as the user's shell would let
// the user write it, and without losing the old content wherever that can be avoided:
// - A symbolic link is followed to the file it names, which is written; the link stays.
// - A file that exists but may not be written by the user is refused, as is a directory.
// - A regular file, or a new one, is replaced whole: the bytes go to a temporary file in the
//   same directory, which is flushed to the disk, closed and only then renamed over it. It keeps
//   the old file's permissions, and its owner and group where the system allows; a new file gets
//   the usual permissions of a newly created file.
// - A regular file the user may write in a directory the user may not is written in place.
// - Anything else (a device, a named pipe) is written in place; a named pipe that nobody reads
//   is refused at once rather than waited for.
// On any failure nothing the user named is removed and no temporary file is left; the message
// reads "cannot write PATH: REASON".
OutputResult replace_file(const std::string& path, std::string_view bytes);

// Writes `bytes` as a new file at `path`: a file or link that is there already is never
// opened. 0 on success, else the error number (EEXIST where something has the name already);
// a file made but not written whole is removed.
[[nodiscard]] int create_new_file(const std::string& path, std::string_view bytes);

}  // namespace kalvero
