/* The PNG writer's implementation: the desktop links Debian's libstb, which holds it already. */
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
