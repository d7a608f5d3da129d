// Synthetic scenes for measuring pictures, made at run time, each a few seconds of 320 x 240
// at 25 frames per second with a light grain that changes every frame (as a camera's does):
//   gradients  still: a full luma ramp, a radial gradient and soft colour bands
//   textures   still: gratings from coarse to a pixel wide, and a field of random dots
//   motion     a textured background panning and a disc crossing a gradient
//   fade       a smooth picture fading from dark to light
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quality {

std::vector<std::string_view> scene_names();

// Writes the scene name to path (its extension picks the container). False with a reason.
bool write_scene(std::string_view name, const std::string& path, std::string& error);

}  // namespace quality
