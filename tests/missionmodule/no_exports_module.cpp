// A shared library that is no mission module: it exports neither OnInit nor
// ProcessScenary. korun-sim must refuse it with a clear message.
extern "C" __attribute__((visibility("default"))) int NotAMissionModule() {
    return 0;
}
