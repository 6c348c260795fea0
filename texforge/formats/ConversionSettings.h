#pragma once

class SpareProcessors;

// What a run decides for every texture it writes, handed to the writers with
// each conversion. The defaults are those of a plain run.
struct ConversionSettings {
    // -best: a PAC picture without a palette gets BuildBestPalette's palette
    // and exact nearest-colour mapping instead of the classic ones.
    bool bestPalettes = false;
    // -best: mip levels are halved by opacity (Picture::HalveMipByOpacity), so
    // the colour of transparent texels does not darken the opaque ones.
    bool opacityWeightedMips = false;
    // Levels pack on a second thread while the next is prepared; off when the
    // run is to use one thread only.
    bool backgroundLevelPacking = true;
    // The run's processors that no thread of it keeps busy, which the
    // packing of a large level may borrow; none on one thread.
    SpareProcessors* spareProcessors = nullptr;
    // The permission bits a texture may have at most (POSIX mode bits; the
    // umask still takes its bits off), so that it is no more readable than
    // the pictures it is made from; -1: no limit beyond the umask.
    int permissionBits = -1;
};
