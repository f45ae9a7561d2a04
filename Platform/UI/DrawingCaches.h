#pragma once

namespace lyrewave::DrawingCaches {

/// Gives back what drawing keeps for the next frame: font engines with their glyphs and open font files,
/// the font configuration with its mapped caches of every font there is, cached pixmaps, the symbols'
/// outlines, and the memory that the allocator holds free. For a resident program that draws only
/// now and then, to call once its windows are closed; the next drawing builds again what it needs, and a
/// window still open draws on unharmed.
void release();

/// Gives back only the memory that the allocator holds free, leaving every cache as it is: for after work
/// that leaves much free, such as decoding a picture that is kept smaller than it came.
void releaseFreeMemory();

} // namespace lyrewave::DrawingCaches
