#include "picture/PictureAdmission.h"

namespace {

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
