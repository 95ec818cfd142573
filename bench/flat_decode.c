/* The benchmark's yardstick for drawing a picture: the rows of a picture file decoded in plain
 * C into a flat buffer laid out as the screen (one buffer a plane for planar pictures), clipped
 * as the display program clips them. It prints a sum of the buffer so that no work is elided.
 *
 * atelier-flat-decode PICTURE.EXE SCREEN_BYTES_PER_LINE SCREEN_LINES
 */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum {
    MZ_STACK_SEGMENT = 0x0E, /* initial SS, paragraphs from the image start */
    MZ_STACK_POINTER = 0x10, /* initial SP: the picture data starts where the stack ends */
    MZ_HEADER_PARAGRAPHS = 0x08,
    HEADER_WIDTH = 0x0B, /* image offsets of the picture header's words */
    HEADER_HEIGHT = 0x0D,
    HEADER_BYTES_PER_LINE = 0x0F,
    HEADER_BITS_PER_PIXEL = 0x11,
    HEADER_COMPRESSION = 0x13,
    HEADER_END = 0x15,
    COMPRESSION_RLE = 2,
    RUN_MARKER = 0xC0,
    RUN_COUNT_MASK = 0x3F,
    MAX_PLANES = 4,
    MAX_SCREEN_BYTES = 1 << 20
};

static unsigned word_at(const uint8_t* p) {
    return (unsigned)p[0] | (unsigned)p[1] << 8;
}

static int fail(const char* message, const char* detail) {
    fprintf(stderr, "atelier-flat-decode: %s%s\n", message, detail);
    return 1;
}

static uint8_t* read_file(const char* path, size_t* size) {
    FILE* in = fopen(path, "rb");
    if (!in) return NULL;
    uint8_t* data = NULL;
    size_t used = 0, room = 0, got = 0;
    do {
        if (used == room) {
            room = room ? room * 2 : 65536;
            uint8_t* bigger = realloc(data, room);
            if (!bigger) break;
            data = bigger;
        }
        got = fread(data + used, 1, room - used, in);
        used += got;
    } while (got > 0);
    fclose(in);
    *size = used;
    return data;
}

/* One run-length row from file[*pos]: codes up to row_length decoded bytes, the first
 * copy_count stored; bytes past the end of the file read as 00h. */
static void decode_rle_row(const uint8_t* file, size_t size, size_t* pos, uint8_t* dst,
                           long row_length, long copy_count) {
    size_t at = *pos;
    long i = 0;
    do {
        const uint8_t b = at < size ? file[at] : 0;
        ++at;
        if ((b & RUN_MARKER) == RUN_MARKER) {
            const long n = b & RUN_COUNT_MASK;
            const uint8_t v = at < size ? file[at] : 0;
            ++at;
            if (i < copy_count)
                memset(dst + i, v, (size_t)(n < copy_count - i ? n : copy_count - i));
            i += n;
        } else {
            if (i < copy_count) dst[i] = b;
            ++i;
        }
    } while (i < row_length);
    *pos = at;
}

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr,
                "usage: atelier-flat-decode PICTURE.EXE SCREEN_BYTES_PER_LINE SCREEN_LINES\n");
        return 2;
    }
    const long screen_bytes_per_line = strtol(argv[2], NULL, 10);
    const long screen_lines = strtol(argv[3], NULL, 10);
    if (screen_bytes_per_line <= 0 || screen_lines <= 0 ||
        screen_bytes_per_line * screen_lines > MAX_SCREEN_BYTES)
        return fail("bad screen size ", argv[2]);

    size_t size = 0;
    uint8_t* file = read_file(argv[1], &size);
    if (!file) return fail("cannot read ", argv[1]);
    const size_t image = size < 0x40 ? 0 : (size_t)word_at(file + MZ_HEADER_PARAGRAPHS) * 16;
    const size_t data = size < 0x40 ? 0
                                    : image + (size_t)word_at(file + MZ_STACK_SEGMENT) * 16 +
                                          word_at(file + MZ_STACK_POINTER);
    if (size < 0x40 || file[0] != 'M' || file[1] != 'Z' || image + HEADER_END > size ||
        data > size) {
        free(file);
        return fail("not a picture file: ", argv[1]);
    }
    const uint8_t* header = file + image;
    const int16_t height = (int16_t)word_at(header + HEADER_HEIGHT);
    const int16_t bits = (int16_t)word_at(header + HEADER_BITS_PER_PIXEL);
    const int rle = word_at(header + HEADER_COMPRESSION) == COMPRESSION_RLE;
    const int planes = bits >= 2 && bits <= 4 ? bits : 1;
    const long row_length = planes > 1 ? (long)(uint16_t)(word_at(header + HEADER_WIDTH) + 7) >> 3
                                       : (long)(int16_t)word_at(header + HEADER_BYTES_PER_LINE);
    const long copy_count = row_length < screen_bytes_per_line ? row_length : screen_bytes_per_line;
    const long lines = height < screen_lines ? height : screen_lines;

    const size_t plane_bytes = (size_t)(screen_bytes_per_line * screen_lines);
    uint8_t* screen = calloc((size_t)planes * plane_bytes, 1);
    if (!screen) {
        free(file);
        return fail("out of memory", "");
    }
    size_t pos = data;
    for (long y = 0; y < lines; ++y) {
        for (int p = 0; p < planes; ++p) {
            uint8_t* dst = screen + (size_t)p * plane_bytes + (size_t)(y * screen_bytes_per_line);
            if (rle) {
                decode_rle_row(file, size, &pos, dst, row_length, copy_count);
            } else {
                if (copy_count > 0 && pos < size)
                    memcpy(dst, file + pos,
                           (size_t)(size - pos < (size_t)copy_count ? size - pos
                                                                    : (size_t)copy_count));
                if (row_length > 0) pos += (size_t)row_length;
            }
        }
    }

    uint32_t sum = 0;
    for (size_t i = 0; i < (size_t)planes * plane_bytes; ++i)
        sum = sum * 31 + screen[i];
    printf("sum %08X\n", (unsigned)sum);
    free(screen);
    free(file);
    return 0;
}
