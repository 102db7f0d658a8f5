#pragma once
// A class whose method throws, for the real map file lookup.
class TProbeThrower {
public:
    void Fire(int depth);
};
