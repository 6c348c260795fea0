/* The public header must serve C programs as well. */
#include "OrvexMessage.h"

int HeaderWorksFromC(void);

int HeaderWorksFromC(void) {
  SOrxMessage message = {{0}};
  CMessageFront *front = 0;
  return PostMessageToClient(front, &message) + GetClientMessage(0) + (int)(sizeof message != 132);
}
