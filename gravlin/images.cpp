#include "gravlin/gravlin.h"
