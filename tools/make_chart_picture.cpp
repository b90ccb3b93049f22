// Writes the chart picture kvz.pic: make_chart_picture OUTPUT-PATH
#include <cstdio>
#include <fstream>

#include "chart_picture_lib.h"

int main(int argc, char** argv) {
    // Exit status 2 means wrong usage; 1 means that the picture could not be made or written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_chart_picture OUTPUT-PATH\n");
        return 2;
    }
    const auto file = kalvero::chart_picture::make_picture_file();
    if (!file) {
        std::fprintf(stderr, "make_chart_picture: a grid layer does not fit its word count\n");
        return 1;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file->data()),
              static_cast<std::streamsize>(file->size()));
    // Closing flushes the buffered bytes, so a write that fails only at this point still sets the
    // stream's fail state and is caught below.
    out.close();
    if (!out) {
        std::fprintf(stderr, "make_chart_picture: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
