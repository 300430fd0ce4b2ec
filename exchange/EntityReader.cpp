#include "exchange/JwwGaibu.h"
