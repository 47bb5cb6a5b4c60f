#include "app/screens/editor/EditViewController2.h"
