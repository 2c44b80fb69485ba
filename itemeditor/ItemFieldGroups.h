// The fields of an item record in the groups the item editor's save compares, writes and
// names to the seller: one group for each thing the seller sees as one (the title, the SKUs
// with their parallel lists, the main picture with its file and hash). Every stored field of
// the record is in exactly one group; the record's identity (number, table, edit state and
// time) and what is never stored are in none.
#pragma once

#include <cstdint>

#include "store/GoodsInfo.h"

// A set of groups, one bit each.
using ItemFieldSet = std::uint64_t;

// The groups in which the two records differ.
ItemFieldSet DifferingFieldGroups(const CGoodsInfo& a, const CGoodsInfo& b);
// Copies every field of the set's groups from one record to the other.
void CopyFieldGroups(CGoodsInfo& to, const CGoodsInfo& from, ItemFieldSet groups);
// The group a field is in.
ItemFieldSet FieldGroupOf(CString CGoodsInfo::* field);
ItemFieldSet FieldGroupOf(int CGoodsInfo::* field);
// The groups' names as the seller knows them from the window, joined with "、", in the
// window's order.
CString FieldGroupNames(ItemFieldSet groups);
