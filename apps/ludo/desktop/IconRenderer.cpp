// Renders the game's SVG logo as the PNG icons desktops look for, at build time, so the icons
// always match the art: ludo-icon-renderer LOGO.svg OUT.png SIZE
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: ludo-icon-renderer LOGO.svg OUT.png SIZE\n");
        return 2;
    }
    char* end = nullptr;
    const long size = std::strtol(argv[3], &end, 10);
    if (*end != '\0' || size < 16 || size > 1024) {
        std::fprintf(stderr, "ludo-icon-renderer: SIZE must be a whole number from 16 to 1024, not \"%s\"\n", argv[3]);
        return 2;
    }
    SDL_RWops* in = SDL_RWFromFile(argv[1], "rb");
    if (!in) {
        std::fprintf(stderr, "ludo-icon-renderer: cannot read %s: %s\n", argv[1], SDL_GetError());
        return 1;
    }
    SDL_Surface* icon = IMG_LoadSizedSVG_RW(in, static_cast<int>(size), static_cast<int>(size));
    SDL_RWclose(in);
    if (!icon) {
        std::fprintf(stderr, "ludo-icon-renderer: %s is not a picture SDL_image can draw: %s\n", argv[1], IMG_GetError());
        return 1;
    }
    const int saved = IMG_SavePNG(icon, argv[2]);
    SDL_FreeSurface(icon);
    if (saved != 0) {
        std::fprintf(stderr, "ludo-icon-renderer: cannot write %s: %s\n", argv[2], IMG_GetError());
        return 1;
    }
    return 0;
}
