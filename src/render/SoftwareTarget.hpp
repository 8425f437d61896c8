#pragma once
// A headless drawing target: an RGBA surface in memory with SDL's software renderer over it. Needs no
// display and no SDL video subsystem. Frames are written as PNG files.
#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/Vec.hpp"

namespace kep {

class SoftwareTarget {
  public:
    SoftwareTarget(int width, int height);
    ~SoftwareTarget();
    SoftwareTarget(const SoftwareTarget&) = delete;
    SoftwareTarget& operator=(const SoftwareTarget&) = delete;

    // False when SDL could not make the surface or its renderer (Error() says why).
    [[nodiscard]] bool Ok() const { return _renderer != nullptr; }
    [[nodiscard]] const std::string& Error() const { return _error; }
    [[nodiscard]] SDL_Renderer* Renderer() const { return _renderer; }
    [[nodiscard]] SDL_Surface* Surface() const { return _surface; }
    [[nodiscard]] int Width() const { return _width; }
    [[nodiscard]] int Height() const { return _height; }

    // The pixel as 0..255 channels (after the renderer has flushed its queue).
    struct Pixel {
        std::uint8_t r, g, b, a;
    };
    [[nodiscard]] Pixel At(int x, int y) const;

    // Flushes drawing and writes the surface; logs and returns false on failure.
    bool SavePng(const std::filesystem::path& file) const;

  private:
    int _width;
    int _height;
    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _renderer = nullptr;
    std::string _error;
};

// Writes what a (window's) renderer shows now as a PNG; logs and returns false on failure.
bool SaveRendererPng(SDL_Renderer* renderer, const std::filesystem::path& file);

}  // namespace kep
