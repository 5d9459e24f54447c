#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/graphics/renderer.h"
#include "engine/graphics/vertex.h"
#include "platform/gpu/null/null_device.h"

// A renderer initialised on the null device, with helpers to build quads.
class NullRendererTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        plat::gpu::forceNullBackend(true);
        plat::gpu::NullDevice::clearCreationAttempts();
        renderer = std::make_unique<KCRenderer>();
        ASSERT_EQ(renderer->init(nullptr, 0.1f, 0.0f), 1);
        device = dynamic_cast<plat::gpu::NullDevice*>(renderer->getDevice());
        ASSERT_NE(device, nullptr);
        device->clearRecords();
    }
    void TearDown() override
    {
        renderer.reset();
        plat::gpu::NullDevice::setDesktopSizeForAll(1024, 768);
    }

    static std::vector<KES::KS_VERTEX> quad(float x, float y, float w, float h, uint32_t argb = 0xFFFFFFFFu)
    {
        std::vector<KES::KS_VERTEX> v(4);
        const float xs[4] = {x, x + w, x + w, x};
        const float ys[4] = {y, y, y + h, y + h};
        const float us[4] = {0, 1, 1, 0};
        const float vs[4] = {0, 0, 1, 1};
        for (int i = 0; i < 4; ++i)
        {
            v[i].x = xs[i];
            v[i].y = ys[i];
            v[i].color = KES::KS_COLOR(argb);
            v[i].setUV(us[i], vs[i]);
        }
        return v;
    }

    void drawQuad(const std::vector<KES::KS_VERTEX>& v, KES::KS_TEXTURE* texture, uint32_t word)
    {
        static const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        renderer->drawBatch(v.data(), texture, &word, 4, indices, 6);
    }

    std::unique_ptr<KCRenderer> renderer;
    plat::gpu::NullDevice* device = nullptr;
};
