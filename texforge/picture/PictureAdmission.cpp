#include "picture/PictureAdmission.h"

namespace {

// The admission the runner gave the conversion this thread runs, set by the
// conversion for its own length (PictureAdmissionScope): the readers' size
// check, deep inside it, is the one place that knows a picture's size.
thread_local PictureAdmission* currentAdmission = nullptr;

} // namespace

PictureAdmissionScope::PictureAdmissionScope(PictureAdmission* admission) : before(currentAdmission)
{
    currentAdmission = admission;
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
