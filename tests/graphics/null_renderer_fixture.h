/*
 * Gives graphics tests a renderer on a recording null device. The backend has to be forced before
 * the renderer is created, and the records are cleared after init so that a test starts with an
 * empty list. TearDown destroys the renderer, then restores the static desktop size for the next
 * test.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/graphics/renderer.h"
#include "engine/graphics/vertex.h"
#include "platform/gpu/null/null_device.h"
#include "tests/support/quad.h"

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
        return kestest::quad(x, y, w, h, argb);
    }

    void drawQuad(const std::vector<KES::KS_VERTEX>& v, KES::KS_TEXTURE* texture, uint32_t word)
    {
        // Both triangles share the diagonal 0-2, so the four vertices must go round the quad in
        // order.
        static const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        renderer->drawBatch(v.data(), texture, &word, 4, indices, 6);
    }

    std::unique_ptr<KCRenderer> renderer;
    plat::gpu::NullDevice* device = nullptr;
};
