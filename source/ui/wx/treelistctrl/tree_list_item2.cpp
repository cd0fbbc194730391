#include "ui/wx/treelistctrl/tree_list_item2.h"

#include <algorithm>

wxTreeListItem2::wxTreeListItem2(wxTreeListMainWindow2* owner, wxTreeListItem2* parent, size_t columns, int column,
                                 const wxString& text, int image, int selectedImage, wxTreeItemData* data)
    : owner(owner), parent(parent), texts(std::max<size_t>(columns, 1)), image(image), selectedImage(selectedImage),
      columnImages(std::max<size_t>(columns, 1), -1), data(data)
{
    if (column >= 0 && size_t(column) < texts.size())
        texts[size_t(column)] = text;
}

wxTreeListItem2::~wxTreeListItem2()
{
    delete data;
}

size_t wxTreeListItem2::IndexInParent() const
{
    if (!parent)
        return 0;
    auto it = std::find(parent->children.begin(), parent->children.end(), this);
    return size_t(it - parent->children.begin());
}

int wxTreeListItem2::Depth() const
{
    int depth = 0;
    for (const wxTreeListItem2* p = parent; p; p = p->parent)
        ++depth;
    return depth;
}

const wxString& wxTreeListItem2::GetText(size_t column) const
{
    static const wxString none;
    return column < texts.size() ? texts[column] : none;
}

void wxTreeListItem2::SetText(size_t column, const wxString& text)
{
    if (column >= texts.size()) {
        texts.resize(column + 1);
        columnImages.resize(column + 1, -1);
    }
    texts[column] = text;
}
