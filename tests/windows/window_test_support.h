#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/core/input.h"
#include "engine/core/lifecycle.h"
#include "engine/data/paths.h"
#include "engine/data/resource_manager.h"
#include "engine/graphics/renderer.h"
#include "engine/gui/gui_object.h"
#include "engine/gui/gui_root.h"
#include "engine/gui/transform_auto.h"
#include "engine/gui/window.h"
#include "engine/gui/window_manager.h"
#include "platform/gpu/null/null_device.h"

// Frame time of every test: a power of two, so effect ends fall on exact
// frames (0.5 s is four frames).
constexpr float kFrame = 0.125f;

// A widget that answers the pointer inside a square of its own: press with
// code 7, release with code 8 (a click). Enough to drive a window's input
// without textures.
class ProbeWidget : public KES::KC_GUI_OBJECT
{
  public:
    ProbeWidget(int32_t id, float x, float y, float size) : KC_GUI_OBJECT(id), m_x(x), m_y(y), m_size(size) {}

    KES::KS_GUI_EVENT* onPress() override { return answer(KES::kGuiEventPressed); }
    KES::KS_GUI_EVENT* onRelease() override { return answer(KES::kGuiEventClicked); }
    KES::KS_GUI_EVENT* onPointerMove() override
    {
        ++m_moves;
        return nullptr;
    }
    void loadResources() override { ++m_loads; }
    void releaseResources() override { ++m_releases; }

    int m_loads = 0;
    int m_releases = 0;
    int m_moves = 0;

  private:
    KES::KS_GUI_EVENT* answer(int32_t code)
    {
        m_event.code = KES::kGuiEventNone;
        if (!gInput)
            return nullptr;
        const float px = float(gInput->m_pointer.x);
        const float py = float(gInput->m_pointer.y);
        if (px < m_x || py < m_y || px >= m_x + m_size || py >= m_y + m_size)
            return nullptr;
        m_event.code = code;
        return &m_event;
    }

    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_size = 0.0f;
};

// A window that writes down what happens to it.
class RecordingWindow : public KCWindow
{
  public:
    std::vector<int> m_buttons;
    std::vector<std::string> m_hooks;
    std::string m_settingsValue;
    // Called from onHidden when set.
    void (*m_onHidden)(RecordingWindow* self) = nullptr;
    // Receives the name at every draw when set.
    std::vector<std::string>* m_drawLog = nullptr;
    int m_updates = 0;

    using KCWindow::onButton;

  protected:
    void onButton(int widgetId) override { m_buttons.push_back(widgetId); }
    void onSettings(const pugi::xml_node& element) override
    {
        m_settingsValue = element.attribute("value").as_string();
    }
    void onShown() override { m_hooks.push_back("shown"); }
    void onHidden() override
    {
        m_hooks.push_back("hidden");
        if (m_onHidden)
            m_onHidden(this);
    }
    void onOpen() override { m_hooks.push_back("open"); }
    void onClose() override { m_hooks.push_back("close"); }
    void onFocusGained() override { m_hooks.push_back("focus+"); }
    void onFocusLost() override { m_hooks.push_back("focus-"); }
    void onDraw() override
    {
        if (m_drawLog)
            m_drawLog->push_back(m_name);
    }
    void onUpdate() override { ++m_updates; }
};

inline KCWindow* createRecordingWindow()
{
    return new RecordingWindow();
}

// Builds a window from the root element of a document text.
inline KCWindow* recordingWindowFromDocument(const pugi::xml_document& document)
{
    auto* window = new RecordingWindow();
    window->load(document.document_element());
    return window;
}

// A scratch "Resources" folder with a resource manager, a renderer on the
// null device for textures, an input state for the pointer and the window
// manager under test, whose event texts are recorded.
class WindowWorld : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kes_windows_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_base = pattern;
        std::filesystem::create_directories(m_base / "Resources");
        plat::gpu::forceNullBackend(true);
        m_renderer = std::make_unique<KCRenderer>();
        ASSERT_EQ(m_renderer->init(nullptr, 0.1f, 0.0f), 1);
        m_input = std::make_unique<KCInput>();
        gFrameTime = kFrame;
        KES::KS_TRANSFORM3_AUTO::setScreenSize(1024, 768);
        m_manager = std::make_unique<KCWindowManager>(&recordingWindowFromDocument, nullptr);
        m_manager->setEventCallback(this, &WindowWorld::recordEvent);
    }

    void TearDown() override
    {
        m_manager.reset();
        gResourceManager = nullptr;
        m_resources.reset();
        m_paths.reset();
        m_input.reset();
        m_renderer.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_base, ignored);
    }

    static void recordEvent(void* self, const std::string& text)
    {
        static_cast<WindowWorld*>(self)->m_events.push_back(text);
    }

    void writeResource(const std::string& relative, const std::string& content) const
    {
        const std::filesystem::path path = m_base / "Resources" / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }

    void startResources()
    {
        m_paths = std::make_unique<KCPaths>(m_base.string(), false);
        m_resources = std::make_unique<KCResourceManager>(m_paths.get());
        m_resources->setTextureFactory(m_renderer.get());
        m_resources->mount("");
        gResourceManager = m_resources.get();
    }

    // A window loaded through the manager from a one-element document.
    RecordingWindow*
    addWindow(const std::string& name, unsigned layer = 0, bool modal = false,
              const std::string& effects = "_typeOpen='SH_MOMENTAL' _typeClose='SH_MOMENTAL'")
    {
        const std::string text = "<w _name='" + name + "' layer='" + std::to_string(layer) + "' _modal='" +
                                 (modal ? "true" : "false") + "' " + effects + "/>";
        // No "_type": the default factory makes it.
        return static_cast<RecordingWindow*>(
            loadWindowText("made_" + std::to_string(m_made++) + ".xml", text));
    }

    // Writes the document and loads it through the manager.
    KCWindow* loadWindowText(const std::string& fileName, const std::string& text)
    {
        writeResource(fileName, text);
        // Mounting the folder again picks up the files written since.
        if (!gResourceManager)
            startResources();
        else
            m_resources->mount("");
        return m_manager->loadWindow(fileName);
    }

    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            m_manager->update();
    }

    void pointerAt(int x, int y) { m_input->m_pointer = KES::KS_POINT(x, y); }

    std::vector<std::string> takeEvents()
    {
        std::vector<std::string> events;
        events.swap(m_events);
        return events;
    }

    std::vector<std::string> openNames() const
    {
        std::vector<std::string> names;
        for (const KCWindow* window : m_manager->getOpenWindows())
            names.push_back(window->getName());
        return names;
    }

    std::filesystem::path m_base;
    std::unique_ptr<KCRenderer> m_renderer;
    std::unique_ptr<KCInput> m_input;
    std::unique_ptr<KCPaths> m_paths;
    std::unique_ptr<KCResourceManager> m_resources;
    std::unique_ptr<KCWindowManager> m_manager;
    std::vector<std::string> m_events;

  private:
    int m_made = 0;
};
