#include "picture/PictureAdmission.h"

namespace {

// The pool's admission for the conversion this thread runs, set only by the
// pool (PictureAdmissionScope) around that conversion; the readers' size check
// is the one place that tells it a picture's size.
thread_local PictureAdmission* currentAdmission = nullptr;

} // namespace

PictureAdmissionScope::PictureAdmissionScope(PictureAdmission& admission) : before(currentAdmission)
{
    currentAdmission = &admission;
}

PictureAdmissionScope::~PictureAdmissionScope()
{
    currentAdmission = before;
}

void AdmitPicture(int64_t width, int64_t height)
{
    if (currentAdmission && width > 0 && height > 0)
        currentAdmission->Admit(width, height);
}
