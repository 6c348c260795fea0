#pragma once

#include <cstdint>

// A conversion's peak memory is foreseen from a quick look at its source's
// header, before it starts. Only the reader, once it has read the header for
// itself, knows the picture's true size: the one who runs the conversion hears
// of it there, before any memory is taken for the picture, and may hold the
// reader back until the memory it needs is free.

class PictureAdmission {
public:
    // The picture being read is width x height texels (both positive, within
    // the picture bound). Called on the reading thread; may wait.
    virtual void Admit(int64_t width, int64_t height) = 0;

protected:
    ~PictureAdmission() = default;
};

// Makes admission the one told of every picture read on this thread while the
// scope lives (null: no one); the one before it is told again afterwards.
class PictureAdmissionScope {
public:
    explicit PictureAdmissionScope(PictureAdmission* admission);
    PictureAdmissionScope(const PictureAdmissionScope&) = delete;
    PictureAdmissionScope& operator=(const PictureAdmissionScope&) = delete;
    ~PictureAdmissionScope();

private:
    PictureAdmission* before;
};

// Tells this thread's admission, if it has one, of a picture a reader has
// found in its file. FitsPictureBound does, for every picture within the bound.
void AdmitPicture(int64_t width, int64_t height);
