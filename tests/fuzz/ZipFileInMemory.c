/* minizip's file functions in the fuzz tree. An archive opened only for reading is read whole
 * once and served from memory: the reader's many small seeks and reads would otherwise each be a
 * system call, and the fuzzer would make a tenth of the runs. The reader sees the file's own
 * bytes. Files opened for writing (the seed writer's archives) go to the standard functions. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ioapi.h"

/* ioapi.c's own filler, renamed by the build. */
void pw_stdio_fill_fopen64_filefunc(zlib_filefunc64_def* def);

typedef struct {
    int inMemory;
    unsigned char* data;
    ZPOS64_T size;
    ZPOS64_T position;
    voidpf file; /* the standard functions' stream when not in memory */
} Stream;

static zlib_filefunc64_def g_stdio;

static voidpf ZCALLBACK OpenStream(voidpf opaque, const void* name, int mode) {
    Stream* stream = (Stream*)calloc(1, sizeof(Stream));
    if (!stream) return NULL;
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) {
        stream->file = g_stdio.zopen64_file(opaque, name, mode);
        if (!stream->file) {
            free(stream);
            return NULL;
        }
        return stream;
    }
    FILE* file = name ? fopen((const char*)name, "rb") : NULL;
    long size = -1;
    if (file && fseek(file, 0, SEEK_END) == 0) size = ftell(file);
    if (size >= 0 && fseek(file, 0, SEEK_SET) == 0) {
        stream->data = (unsigned char*)malloc(size ? (size_t)size : 1);
        if (stream->data && fread(stream->data, 1, (size_t)size, file) == (size_t)size) {
            stream->inMemory = 1;
            stream->size = (ZPOS64_T)size;
        }
    }
    if (file) fclose(file);
    if (!stream->inMemory) {
        free(stream->data);
        free(stream);
        return NULL;
    }
    return stream;
}

static uLong ZCALLBACK ReadStream(voidpf opaque, voidpf handle, void* buffer, uLong size) {
    Stream* stream = (Stream*)handle;
    if (!stream->inMemory) return g_stdio.zread_file(opaque, stream->file, buffer, size);
    ZPOS64_T left = stream->position < stream->size ? stream->size - stream->position : 0;
    uLong n = (ZPOS64_T)size < left ? size : (uLong)left;
    memcpy(buffer, stream->data + stream->position, n);
    stream->position += n;
    return n;
}

static uLong ZCALLBACK WriteStream(voidpf opaque, voidpf handle, const void* buffer, uLong size) {
    Stream* stream = (Stream*)handle;
    return stream->inMemory ? 0 : g_stdio.zwrite_file(opaque, stream->file, buffer, size);
}

static ZPOS64_T ZCALLBACK TellStream(voidpf opaque, voidpf handle) {
    Stream* stream = (Stream*)handle;
    return stream->inMemory ? stream->position : g_stdio.ztell64_file(opaque, stream->file);
}

/* As fseek: any position at or after the start may be set, also beyond the end. */
static long ZCALLBACK SeekStream(voidpf opaque, voidpf handle, ZPOS64_T offset, int origin) {
    Stream* stream = (Stream*)handle;
    if (!stream->inMemory) return g_stdio.zseek64_file(opaque, stream->file, offset, origin);
    ZPOS64_T base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = stream->position;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = stream->size;
    else if (origin != ZLIB_FILEFUNC_SEEK_SET)
        return -1;
    /* minizip passes a negative offset from the end as its two's complement. */
    ZPOS64_T target = base + offset;
    if ((long long)target < 0) return -1;
    stream->position = target;
    return 0;
}

static int ZCALLBACK CloseStream(voidpf opaque, voidpf handle) {
    Stream* stream = (Stream*)handle;
    int result = stream->inMemory ? 0 : g_stdio.zclose_file(opaque, stream->file);
    free(stream->data);
    free(stream);
    return result;
}

static int ZCALLBACK StreamError(voidpf opaque, voidpf handle) {
    Stream* stream = (Stream*)handle;
    return stream->inMemory ? 0 : g_stdio.zerror_file(opaque, stream->file);
}

void fill_fopen64_filefunc(zlib_filefunc64_def* def) {
    pw_stdio_fill_fopen64_filefunc(&g_stdio);
    def->zopen64_file = OpenStream;
    def->zread_file = ReadStream;
    def->zwrite_file = WriteStream;
    def->ztell64_file = TellStream;
    def->zseek64_file = SeekStream;
    def->zclose_file = CloseStream;
    def->zerror_file = StreamError;
    def->opaque = NULL;
}
