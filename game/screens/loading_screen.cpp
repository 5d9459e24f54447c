/*
 * Shows splashes over a background, a logo and an animation while a worker loads the game, and
 * tells the caller when loading has ended. The constructor reads the layout and starts decoding
 * the splashes; loadTextures then turns them into quads, and from there update and draw run per
 * frame until isDone returns true. m_splashIndex walks through the splashes, moved on by time in
 * update or by a press in skipSplash. The worker is followed through its exit code and progress,
 * and the failure text is guarded by a lock.
 */
#include "game/screens/loading_screen.h"

#include <pugixml.hpp>

#include "engine/core/application.h"
#include "engine/core/lifecycle.h"
#include "engine/core/thread.h"
#include "engine/core/value_types.h"
#include "engine/data/resource_manager.h"
#include "engine/graphics/animation.h"
#include "engine/graphics/mesh.h"
#include "engine/graphics/picture_prefetch.h"
#include "engine/graphics/renderer.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/texture_batch.h"
#include "engine/gui/tween_color_bot.h"
#include "engine/gui/window_manager.h"
#include "game/logic/game_context.h"
#include "platform/os/file_system.h"
#include "platform/os/message_box.h"

// A resource name, with a space between folder and file; folderPath turns it into a path.
const char* const gcLoadingScreen::kLayoutFile = "data/share/main/other screen_loading.xml";
const char* const gcLoadingScreen::kDefaultFailure = "the game data";

namespace
{
// Shared by all loading screens and set from the start, so the first update is swallowed and that
// frame's time does not shorten the first splash.
bool g_skipNextUpdate = true;

// The same value as Win32's STILL_ACTIVE, reported as the exit code of a thread that has not
// ended. It is positive, so workFinished must rule it out by name.
constexpr int kWorkerRunning = 259;

KES::KS_POINT windowSize()
{
    return gApplication ? gApplication->m_windowSize : KES::KS_POINT(1024, 768);
}
} // namespace

// A one-shot request: the next update clears it and returns without doing anything else.
void gcLoadingScreen::setSkipNextUpdate(bool skip)
{
    g_skipNextUpdate = skip;
}

gcLoadingScreen::gcLoadingScreen(WorkFunction work)
    : gcLoadingView(work), m_background(new KES::G_SPRITE()), m_logo(new KES::G_SPRITE()),
      m_animation(new KES::G_ANIMATION())
{
    readLayout();
}

// Sprites and splash settings missing from the layout keep their defaults. Only a missing document
// is fatal, and that check has to come before the document is used.
void gcLoadingScreen::readLayout()
{
    pugi::xml_document* document = gResourceManager ? gResourceManager->getXml(kLayoutFile) : nullptr;
    abortIfXmlMissing(document, kLayoutFile);
    const pugi::xml_node root = document->document_element();
    if (const pugi::xml_node node = root.child("background"))
        m_background->loadXml(node);
    if (const pugi::xml_node node = root.child("logo"))
        m_logo->loadXml(node);
    if (const pugi::xml_node node = root.child("animation"))
        m_animation->loadXml(node);

    const pugi::xml_node splashes = root.child("splashes");
    if (const pugi::xml_attribute a = splashes.attribute("time_per_splash"))
        m_timePerSplash = a.as_float();
    if (const pugi::xml_attribute a = splashes.attribute("time_fade"))
        m_fadeTime = a.as_float();
    KCRenderer* renderer = KCRenderer::instance();
    if (const pugi::xml_attribute a = splashes.attribute("back_color"))
    {
        KES::KS_COLOR color;
        color.setFromText(a.as_string());
        m_backColor = new KES::G_SPRITE();
        if (renderer)
        {
            m_backColorTexture = renderer->createTexture(2, 2);
            if (m_backColorTexture)
            {
                // A tiny texture of one colour is enough, since the sprite is stretched over the
                // whole window.
                const uint32_t pixels[4] = {color.argb, color.argb, color.argb, color.argb};
                m_backColorTexture->upload(pixels);
                m_backColor->m_mesh.m_texture = m_backColorTexture;
            }
        }
        const KES::KS_POINT size = windowSize();
        m_backColor->setSize(float(size.x), float(size.y));
        m_backColor->setHotSpot(4);
        m_backColor->getTransform()->setPosition(float(size.x) * 0.5f, float(size.y) * 0.5f, 0.0f);
        m_backColor->setColor(color);
    }
    std::vector<std::string> files;
    for (pugi::xml_node splash = splashes.first_child(); splash; splash = splash.next_sibling())
    {
        // Comments and text between the splash elements are nodes too and are passed over.
        if (splash.type() != pugi::node_element)
            continue;
        const std::string file = splash.child("FILE").text().as_string();
        // Unusable entries are dropped before anything is stored, so they leave no gap in either
        // list.
        if (file.empty() || plat::getPathKind(file) != plat::PathKind::File || !renderer)
            continue;
        SplashPlace place;
        if (const pugi::xml_node pos = splash.child("POS"))
        {
            KES::KS_POINTf p;
            p.setFromText(pos.text().as_string());
            place.positioned = true;
            place.x = p.x;
            place.y = p.y;
        }
        place.centred = bool(splash.child("HOT_SPOT"));
        // The place and the file are added together: placeSplashes pairs texture i with place i,
        // so both lists must keep the same length and order.
        m_splashPlaces.push_back(place);
        files.push_back(file);
    }
    // The nodes above point into the document, so it is released only after the last of them was
    // read; the file names are copies and live on.
    gResourceManager->release(document);
    // The splashes are the largest pictures of the screen: they decode on
    // threads of their own while the background, logo and animation load.
    if (!files.empty())
        m_splashPictures = std::make_unique<KCTextureBatch>(renderer, std::move(files));
}

namespace
{
// A resource name is a mounted folder and a file name after a space.
std::string folderPath(std::string name)
{
    // Only the first space is replaced: "data/share/main/other screen_loading.xml" becomes
    // "data/share/main/other/screen_loading.xml".
    const size_t space = name.find(' ');
    if (space != std::string::npos)
        name[space] = '/';
    return name;
}
} // namespace

// Gives the pictures a head start by reading the layout straight from disk into its own document,
// without the resource manager. If that fails it simply returns, since the pictures are still
// loaded later in the usual way; readLayout deals with a missing layout.
void gcLoadingScreen::prefetchPictures()
{
    const std::string resources = plat::getCurrentFolder() + "/Resources/";
    std::vector<unsigned char> bytes;
    pugi::xml_document document;
    if (!plat::readWholeFile(resources + folderPath(kLayoutFile), bytes) ||
        !document.load_buffer(bytes.data(), bytes.size()))
        return;
    const pugi::xml_node root = document.document_element();
    std::vector<std::string> paths;
    for (const char* sprite : {"background", "logo", "animation"})
    {
        const pugi::xml_node node = root.child(sprite);
        // A FILE child wins over the TEXTURE attribute.
        const std::string name = node.child("FILE") ? node.child("FILE").text().as_string()
                                                    : node.attribute("TEXTURE").as_string();
        if (!name.empty())
            paths.push_back(resources + folderPath(name));
    }
    for (pugi::xml_node splash = root.child("splashes").first_child(); splash; splash = splash.next_sibling())
    {
        // Splash names are plain paths and do not go through folderPath. A node that is not an
        // element has no FILE child, gives an empty name and is dropped.
        const std::string file = splash.child("FILE").text().as_string();
        if (!file.empty())
            paths.push_back(resources + file);
    }
    KCPicturePrefetch::start(paths);
}

// Takes the decoded textures over from the batch and drops it, so a second call returns at once
// and adds no splash twice. The quads and their textures then stay until the destructor.
void gcLoadingScreen::placeSplashes()
{
    if (!m_splashPictures)
        return;
    const std::vector<KES::KS_TEXTURE*> textures = m_splashPictures->take();
    m_splashPictures.reset();
    for (size_t i = 0; i < textures.size() && i < m_splashPlaces.size(); ++i)
    {
        const SplashPlace& place = m_splashPlaces[i];
        KES::KC_QUAD_MESH* quad = KES::KC_QUAD_MESH::KC_QUAD_MESH_withTexture(textures[i], nullptr);
        if (place.positioned)
            quad->m_transform->setPosition(place.x, place.y, 0.0f);
        if (place.centred)
            quad->setHotSpot(4);
        m_splashes.push_back(quad);
    }
}

gcLoadingScreen::~gcLoadingScreen()
{
    // The work may still run (the window closed during loading); it must be
    // gone before the members it could reach. A worker that has finished is
    // joined too: nothing asks for its exit code once the screen is gone.
    stopWorker();
    if (m_thread != nullptr && m_thread->terminate())
        m_thread = nullptr;
    KCRenderer* renderer = KCRenderer::instance();
    if (m_backColor)
    {
        // The sprite lives a little longer than its texture, so it is pointed at the renderer's
        // default before the texture is released.
        m_backColor->m_mesh.m_texture = renderer ? renderer->defaultTexture() : nullptr;
        if (renderer && m_backColorTexture)
            renderer->releaseTexture(m_backColorTexture);
        m_backColorTexture = nullptr;
    }
    // The fades work on the splash quads, so they go before the quads are deleted.
    m_fadeBots.clear();
    for (KES::KC_QUAD_MESH* splash : m_splashes)
    {
        // The default texture is the renderer's own and must not be released with a splash.
        if (renderer && splash->m_texture != renderer->defaultTexture())
            renderer->releaseTexture(splash->m_texture);
        delete splash;
    }
    m_splashes.clear();
    delete m_backColor;
    delete m_background;
    delete m_logo;
    delete m_animation;
}

// The prefetch is closed last, after the sprites and splashes had their chance to use its
// pictures.
void gcLoadingScreen::loadTextures()
{
    m_background->acquireTexture();
    m_logo->acquireTexture();
    m_animation->acquireTexture();
    placeSplashes();
    // What the screen did not ask for (its layout changed since) goes.
    KCPicturePrefetch::finish();
}

// Covers the three sprites only; the splash textures are kept for the destructor.
void gcLoadingScreen::releaseTextures()
{
    m_background->releaseTexture();
    m_logo->releaseTexture();
    m_animation->releaseTexture();
}

void gcLoadingScreen::start()
{
    KC_LOADER::start();
    m_animation->play(0.0f);
}

// Fades the current splash to full transparency over m_fadeTime. Returns false when the index
// points at no splash, as with an empty list.
bool gcLoadingScreen::startFade()
{
    if (m_splashIndex < 0 || m_splashIndex >= int(m_splashes.size()))
        return false;
    m_fadeBots.add(
        createBotColor(m_splashes[size_t(m_splashIndex)], m_fadeTime, KES::KS_COLOR(0x00FFFFFFu), 0.0f));
    return true;
}

// Takes the same step as the timed change in update. The time restarts at zero, so the next splash
// gets its full share.
void gcLoadingScreen::skipSplash()
{
    m_splashTime = 0.0f;
    startFade();
    // Presses after the last splash change nothing.
    if (!allSplashesStarted())
        ++m_splashIndex;
}

// The worker must have ended with a positive code other than 259, and progress must be above 99:
// code 1 at 100 counts, while 0, 259 and -1 do not.
bool gcLoadingScreen::workFinished() const
{
    const int code = getWorkerExitCode();
    return code != 0 && code != kWorkerRunning && code >= 0 && getProgress() > 99;
}

bool gcLoadingScreen::workFailed() const
{
    return getWorkerExitCode() < 0;
}

void gcLoadingScreen::update()
{
    if (g_skipNextUpdate)
    {
        g_skipNextUpdate = false;
        return;
    }
    m_animation->update();
    m_fadeBots.update();
    if (!allSplashesStarted())
    {
        m_splashTime += gFrameTime;
        // With 2 seconds per splash, the current one starts to fade once the frame times add up to
        // 2, and the index moves to the next, which then gets its own 2 seconds.
        if (m_splashTime >= m_timePerSplash)
        {
            m_splashTime = 0.0f;
            startFade();
            ++m_splashIndex;
        }
    }
    else if (workFinished())
    {
        // The windows are not updated from here before the worker has ended.
        if (KCWindowManager* windows = gGameContext::getWindowManager())
            windows->update();
    }
}

void gcLoadingScreen::draw()
{
    // The game's windows are drawn first, so the loading pictures and any splash still fading lie
    // over them.
    if (allSplashesStarted() && workFinished())
    {
        if (KCWindowManager* windows = gGameContext::getWindowManager())
            windows->draw();
        gGameContext::layoutEars();
    }
    m_background->drawWithParents();
    m_logo->drawWithParents();
    m_animation->drawWithParents();
    // Drawn from last to first, so the earliest splash lies on top: with three the order is 2, 1,
    // 0, and fading splash 0 uncovers splash 1.
    for (auto it = m_splashes.rbegin(); it != m_splashes.rend(); ++it)
    {
        KES::KC_QUAD_MESH* splash = *it;
        if (m_backColor)
        {
            // The one back colour sprite is drawn again behind each splash with that splash's
            // alpha, read from its first vertex. At alpha 128 both are half transparent, so the
            // colour fades along with the picture and does not hide the next splash. A splash
            // without vertices counts as opaque.
            const KES::KS_COLOR own = m_backColor->getColor();
            const uint8_t alpha = splash->m_vertices ? splash->m_vertices[0].color.alpha() : 255;
            m_backColor->setColor(KES::KS_COLOR(alpha, own.red(), own.green(), own.blue()));
            m_backColor->drawWithParents();
        }
        splash->drawWithParents();
    }
}

// Once true, the answer stays true. Failure is tested before progress and ends the screen without
// waiting for the splashes; otherwise a quick load still waits until all splashes have had their
// turn.
bool gcLoadingScreen::isDone()
{
    if (m_done)
        return true;
    if (workFailed())
    {
        // Without this the screen would wait for a progress that never
        // comes; the caller ends the run on the negative exit code.
        if (!m_failureShown)
        {
            m_failureShown = true;
            plat::showMessageBox("Error", "Failed to load " + getFailure() + ".");
        }
        m_done = true;
        return true;
    }
    if (getProgress() > 99 && allSplashesStarted())
        m_done = true;
    return m_done;
}

// The lock lets one thread store the text while another reads it in getFailure.
void gcLoadingScreen::setFailure(const std::string& what)
{
    std::lock_guard<std::mutex> guard(m_failureLock);
    m_failure = what;
}

std::string gcLoadingScreen::getFailure() const
{
    // Returns a copy made under the lock; a reference could be read while setFailure changes the
    // string.
    std::lock_guard<std::mutex> guard(m_failureLock);
    return m_failure.empty() ? std::string(kDefaultFailure) : m_failure;
}
