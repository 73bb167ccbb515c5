#include <fare/faretable.h>
