#include "ui/lists/MediaListView.h"

// Nothing of its own: the file gives the class its meta-object.
