#pragma once
// The second base of every pooled shopping live view.
class VEXOrbinVudizaraRAZEItemViewBase
{
public:
    virtual ~VEXOrbinVudizaraRAZEItemViewBase() = default;
};
