#include "platform/digicamframework.h"

#include <gst/gst.h>

bool DigiCamFramework::s_initialised = false;

void DigiCamFramework::init(int* argc, char*** argv)
{
    // Without GStreamer the camera window still opens; it shows no viewfinder.
    gst_init_check(argc, argv, nullptr);
    s_initialised = true;
}

bool DigiCamFramework::isInitialised()
{
    return s_initialised;
}
