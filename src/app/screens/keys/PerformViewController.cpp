#include "app/screens/keys/PerformViewController.h"
