#pragma once
// Item data that counts how often objects of it were deleted, to show that a tree frees
// each data object exactly once.
#include <wx/treebase.h>

#include <map>

class eCountingItemData : public wxTreeItemData {
public:
    explicit eCountingItemData(int tag) : tag(tag) {}
    ~eCountingItemData() override { ++deletions()[tag]; }
    static std::map<int, int>& deletions()
    {
        static std::map<int, int> counts;
        return counts;
    }
    int tag;
};
