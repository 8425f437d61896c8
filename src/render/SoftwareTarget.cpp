/*
 * Pairs a memory surface with a software renderer that draws into it, and reads the result back as
 * single pixels or a PNG. SDL queues draw commands, so the readers flush the renderer before they
 * touch the surface. A separate function saves any renderer's output by copying its pixels first.
 */
#include "render/SoftwareTarget.hpp"

#include <SDL_image.h>

#include <cstring>

#include "engine/Log.hpp"

namespace kep {

SoftwareTarget::SoftwareTarget(int width, int height) : _width(width), _height(height) {
    _surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ABGR8888);
    if (!_surface) {
        _error = SDL_GetError();
        // The renderer stays null, so Ok() reports the failure.
        return;
    }
    _renderer = SDL_CreateSoftwareRenderer(_surface);
    if (!_renderer) _error = SDL_GetError();
}

SoftwareTarget::~SoftwareTarget() {
    // The renderer goes first, since it draws into the surface.
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_surface) SDL_FreeSurface(_surface);
}

SoftwareTarget::Pixel SoftwareTarget::At(int x, int y) const {
    // Outside the surface the answer is transparent black, not an error.
    if (!_surface || x < 0 || y < 0 || x >= _width || y >= _height) return {0, 0, 0, 0};
    if (_renderer) SDL_RenderFlush(_renderer);
    // Rows are stepped by pitch, in bytes, as they may be longer than width * 4.
    const auto* row = static_cast<const std::uint8_t*>(_surface->pixels) + y * _surface->pitch;
    std::uint32_t value = 0;
    std::memcpy(&value, row + x * 4, 4);
    Pixel p{};
    SDL_GetRGBA(value, _surface->format, &p.r, &p.g, &p.b, &p.a);
    return p;
}

bool SoftwareTarget::SavePng(const std::filesystem::path& file) const {
    if (!_surface) return false;
    if (_renderer) SDL_RenderFlush(_renderer);
    if (IMG_SavePNG(_surface, file.string().c_str()) != 0) {
        Log::Error("Cannot write " + file.string() + ": " + IMG_GetError());
        return false;
    }
    return true;
}

bool SaveRendererPng(SDL_Renderer* renderer, const std::filesystem::path& file) {
    int w = 0;
    int h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
        Log::Error("Cannot read the window for " + file.string() + ": " + SDL_GetError());
        return false;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
    if (!surface) return false;
    // Call this before SDL_RenderPresent, after which the back buffer's contents are not
    // guaranteed.
    bool ok = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, surface->pixels,
                                   surface->pitch) == 0;
    if (!ok) Log::Error("Cannot read the window for " + file.string() + ": " + SDL_GetError());
    if (ok && IMG_SavePNG(surface, file.string().c_str()) != 0) {
        Log::Error("Cannot write " + file.string() + ": " + IMG_GetError());
        ok = false;
    }
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace kep
