#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/property_map.h"

namespace pugi
{
class xml_node;
}

class KCAdManager;

// Provider ids: 0 to 11 name a provider, kAllProviders stands for all of
// them, kUnknownProvider for a name outside the table.
constexpr int kAllProviders = 12;
constexpr int kUnknownProvider = 13;

// The id of a provider name, compared exactly; kUnknownProvider otherwise.
int adProviderIdFromName(const std::string& name);

// One advertising provider. The callers give the operations their roles;
// what each does belongs to the provider.
class KIAdWrapper
{
  public:
    virtual ~KIAdWrapper() = default;
    // True when the provider can work with these settings.
    virtual bool init(KCPropertyMap& settings) = 0;
    virtual void open() = 0;
    virtual void show(int kind, const std::string& placement) = 0;
    virtual void forwardResult(int a, int b) = 0;
    virtual void prepare(int kind, const std::string& placement) = 0;
    virtual void close() = 0;
    virtual void preparePlacement(const std::string& placement) = 0;
    virtual void openPlacement(const std::string& placement) = 0;
};

// The only provider this platform has: it never starts, so the manager
// registers none and no ad is ever shown.
class KCAdWrapperTest : public KIAdWrapper
{
  public:
    explicit KCAdWrapperTest(KCAdManager* manager) : m_manager(manager) {}

    bool init(KCPropertyMap&) override { return false; }
    void open() override {}
    void show(int, const std::string&) override {}
    void forwardResult(int, int) override {}
    void prepare(int, const std::string&) override {}
    void close() override {}
    void preparePlacement(const std::string&) override {}
    void openPlacement(const std::string&) override {}

    KCAdManager* getManager() const { return m_manager; }

  private:
    KCAdManager* m_manager = nullptr;
};

// What the providers report back; the game object implements it.
class KIAdDelegate
{
  public:
    virtual ~KIAdDelegate() = default;
    virtual void onAdReward(int amount, int provider) { (void)amount, (void)provider; }
    virtual void onAdClosed() {}
    virtual void onAdFailed() {}
    virtual void onProviderClosed(int provider) { (void)provider; }
    virtual void onAdResult(int a, int b, int c) { (void)a, (void)b, (void)c; }
    virtual void onAdNotice(int a, int b, int c) { (void)a, (void)b, (void)c; }
    virtual void onOfferWallAvailable(int provider) { (void)provider; }
    virtual void onAdStatus(int a, int b) { (void)a, (void)b; }
};

// Keeps the providers that started, by id. One instance for the process.
class KCAdManager
{
  public:
    static KCAdManager* instance();

    KCAdManager();
    KCAdManager(const KCAdManager&) = delete;
    KCAdManager& operator=(const KCAdManager&) = delete;

    // One provider per child element, its settings from that element's own
    // children ("key" and "value"). Always true.
    bool load(const pugi::xml_node& node);
    // Registers a provider for the settings' "name" when it starts; nothing
    // when one is registered for that id already.
    void addProvider(KCPropertyMap& settings);
    bool hasProvider(int id) const;
    KIAdWrapper* findWrapper(int id) const;

    // False when no provider is registered for the id.
    bool showAd(int id, int kind, const std::string& placement);
    // kAllProviders: every registered provider, in the fixed order.
    void prepareAd(int id, int kind, const std::string& placement);
    void openProvider(int id);
    void closeProvider(int id);
    void forwardAdResult(int id, int a, int b);
    void prepareProviderPlacement(int id, const std::string& placement);
    void openProviderPlacement(int id, const std::string& placement);

    void setDelegate(KIAdDelegate* delegate) { m_delegate = delegate; }
    KIAdDelegate* getDelegate() const { return m_delegate; }
    // The order kAllProviders stands for.
    const std::vector<int>& allProviders() const { return m_allProviders; }

  private:
    std::unique_ptr<KIAdWrapper> createWrapper(int id);

    std::map<int, std::unique_ptr<KIAdWrapper>> m_wrappers;
    std::vector<int> m_allProviders;
    KIAdDelegate* m_delegate = nullptr;
};
