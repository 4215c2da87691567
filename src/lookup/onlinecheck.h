#pragma once

// Asked before every lookup: may the program go to the network now?
class OnlineCheck
{
public:
    virtual ~OnlineCheck() = default;
    virtual bool isOnline() = 0;
};
