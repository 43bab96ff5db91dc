#ifndef DOVID_DIGICAMFRAMEWORK_H
#define DOVID_DIGICAMFRAMEWORK_H

// Start-up of the camera framework that the report camera window drives.
// The phone's framework takes the program's argument count and vector so it
// can consume its own options; the desktop build has no such options and
// starts its camera pipeline when the camera window opens, so here the call
// only records that the framework may be used and leaves the arguments alone.
class DigiCamFramework {
public:
    static void init(int* argc, char*** argv);
    static bool isInitialised();

private:
    DigiCamFramework() = delete;
    static bool s_initialised;
};

#endif
