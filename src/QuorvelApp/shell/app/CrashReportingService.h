#pragma once

// Stands in for a crash and usage reporting service. None is used on Linux: starting it records that
// the user agreed and logs what a real service would begin; the forced test crash logs instead of
// ending the process. Crash logs the user may send are offered by the crash reporter at launch.

namespace qv {

class CrashReportingService {
public:
    // Starts reporting once; later calls do nothing. Answers whether this call started it.
    bool start();
    bool isStarted() const { return m_started; }
    // What the debug menu's test crash does here: nothing but a log line.
    void forceTestCrash() const;

private:
    bool m_started { false };
};

} // namespace qv
