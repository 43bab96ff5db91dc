#include "platform/digicamframework.h"

bool DigiCamFramework::s_initialised = false;

void DigiCamFramework::init(int* argc, char*** argv)
{
    (void)argc;
    (void)argv;
    s_initialised = true;
}

bool DigiCamFramework::isInitialised()
{
    return s_initialised;
}
