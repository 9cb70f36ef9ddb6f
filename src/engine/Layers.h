// 32 named physics layers. Layer 0 is "Default"; the game's layers are named at start-up.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace eng {

class Layers {
  public:
    Layers();
    int NameToLayer(std::string_view name) const;  // -1 when unknown
    const std::string& LayerToName(int layer) const;
    void SetName(int layer, std::string name);
    uint32_t GetMask(std::initializer_list<std::string_view> names) const;
    static constexpr uint32_t All = 0xffffffffu;

  private:
    std::array<std::string, 32> names_;
};

}  // namespace eng
