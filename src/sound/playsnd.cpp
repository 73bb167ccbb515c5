#include <sound/playsnd.h>

void PlaySnd(const QString&, const QString&, bool, qint16) {}

void CloseSnd() {}
