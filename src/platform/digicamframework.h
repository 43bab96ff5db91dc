#ifndef DOVID_DIGICAMFRAMEWORK_H
#define DOVID_DIGICAMFRAMEWORK_H

// Start-up of the camera framework that the report camera window drives.
// The framework takes the program's argument count and vector so that it can
// consume its own options (GStreamer's "--gst-..." ones); every other
// argument is left where it is. The camera itself is built only when the
// camera window opens.
class DigiCamFramework {
public:
    static void init(int* argc, char*** argv);
    static bool isInitialised();

private:
    DigiCamFramework() = delete;
    static bool s_initialised;
};

#endif
