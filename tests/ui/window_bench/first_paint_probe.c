/* first_paint_probe: loaded into a Qt program with LD_PRELOAD by the window
 * benchmark. The first image the program sends to the X server (its first
 * painted window) is noted: the monotonic clock in nanoseconds is written to
 * the file named by VANTORRA_FIRST_PAINT_FILE. The calls are passed on
 * unchanged. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

typedef struct {
    unsigned int sequence;
} cookie_t;

/* The library of the real call. Qt's platform plugin is opened with its own
 * scope, so its libraries are found by name, not as the next definition. */
static void *real_call(const char *library, const char *name) {
    void *handle = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
    void *call = handle ? dlsym(handle, name) : NULL;
    return call ? call : dlsym(RTLD_NEXT, name);
}

static void note_first_paint(void) {
    static int noted = 0;
    if (noted)
        return;
    noted = 1;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const char *path = getenv("VANTORRA_FIRST_PAINT_FILE");
    if (!path)
        return;
    char line[64];
    int length = snprintf(line, sizeof line, "%lld\n",
                          (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) {
        if (write(fd, line, (size_t)length) < 0) {
        }
        close(fd);
    }
}

cookie_t xcb_shm_put_image(void *c, uint32_t drawable, uint32_t gc, uint16_t total_width,
                           uint16_t total_height, uint16_t src_x, uint16_t src_y,
                           uint16_t src_width, uint16_t src_height, int16_t dst_x, int16_t dst_y,
                           uint8_t depth, uint8_t format, uint8_t send_event, uint32_t shmseg,
                           uint32_t offset) {
    typedef cookie_t (*real_t)(void *, uint32_t, uint32_t, uint16_t, uint16_t, uint16_t, uint16_t,
                               uint16_t, uint16_t, int16_t, int16_t, uint8_t, uint8_t, uint8_t,
                               uint32_t, uint32_t);
    static real_t real;
    if (!real)
        real = (real_t)real_call("libxcb-shm.so.0", "xcb_shm_put_image");
    note_first_paint();
    return real(c, drawable, gc, total_width, total_height, src_x, src_y, src_width, src_height,
                dst_x, dst_y, depth, format, send_event, shmseg, offset);
}

cookie_t xcb_put_image(void *c, uint8_t format, uint32_t drawable, uint32_t gc, uint16_t width,
                       uint16_t height, int16_t dst_x, int16_t dst_y, uint8_t left_pad,
                       uint8_t depth, uint32_t data_len, const uint8_t *data) {
    typedef cookie_t (*real_t)(void *, uint8_t, uint32_t, uint32_t, uint16_t, uint16_t, int16_t,
                               int16_t, uint8_t, uint8_t, uint32_t, const uint8_t *);
    static real_t real;
    if (!real)
        real = (real_t)real_call("libxcb.so.1", "xcb_put_image");
    note_first_paint();
    return real(c, format, drawable, gc, width, height, dst_x, dst_y, left_pad, depth, data_len,
                data);
}
