#pragma once
// The application object the platform drives: the game derives from it, once per process.
//
// Order of calls: initGLContextAttrs (before any view exists), applicationDidFinishLaunching
// (once), then any number of applicationDidEnterBackground / applicationWillEnterForeground
// pairs, then destruction at exit.
namespace engine {

class Application {
  public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The one application object, or null.
    static Application* getInstance();

    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
};

}  // namespace engine
