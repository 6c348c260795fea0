/* The public header must serve C programs as well. */
#include "OrvexMessage.h"

int HeaderWorksFromC(void);

/* 0 when every plain export takes its arguments as C passes them. */
int HeaderWorksFromC(void)
{
    SOrxMessage message = {{0}};
    char reason[8];
    CMessageFront* front = 0;
    DeleteMessageFront(front);
    ResetServerMessageFront(front);
    SetServerAppState(GetServerAppState());
    return PostMessageToClient(front, &message) + GetClientMessage(0) + TryToSendMessages(front) +
           CountPendingMessages(front) + (GetMessageAreaState(reason, (int)sizeof reason) != 1) +
           (int)(sizeof message != 132);
}
