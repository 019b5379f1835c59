#pragma once

// Marks a function that writes to the store. The widgets are built with TAVIMOSTO_VIEW_LAYER: there such a
// function is deprecated, so a view or dialog that writes past the model (HoursModel) gets a warning, and does not
// build where warnings are errors (./test.sh and CI). The model and the store's own routines are built without it.
#ifdef TAVIMOSTO_VIEW_LAYER
#define STORE_WRITE [[deprecated("views write through HoursModel")]]
#else
#define STORE_WRITE
#endif
