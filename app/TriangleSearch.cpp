#include "app/TriangleSearch.h"
