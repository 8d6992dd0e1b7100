/*
 * Makes shared materials; the unlit and transparent kinds keep the default flat shading and differ
 * from a plain one by a single flag.
 */
#include "engine/render/Material.h"

namespace engine {

std::shared_ptr<Material> Material::Create(const Color& c, Shading s) { return std::make_shared<Material>(c, s); }

std::shared_ptr<Material> Material::CreateUnlit(const Color& c)
{
    auto m = std::make_shared<Material>(c);
    m->unlit = true;
    return m;
}

std::shared_ptr<Material> Material::CreateTransparent(const Color& c)
{
    auto m = std::make_shared<Material>(c);
    m->transparent = true;
    return m;
}

} // namespace engine
