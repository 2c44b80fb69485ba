/*
 * Checks MFC-style array, map and list templates against the behaviour MFC code relies on: where
 * elements land, what a miss or a bad index does, and which positions stay usable. Each test
 * drives one container through a chain of edits, so an expectation depends on the steps before it.
 * Contents are compared whole as standard vectors and maps.
 */
#include "platform/base/Collections.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace collections_test {

namespace {

std::vector<std::string> Items(const CStringArray& a) {
  std::vector<std::string> v;
  for (INT_PTR i = 0; i < a.GetSize(); ++i) v.emplace_back(a.GetAt(i).GetString());
  return v;
}

}  // namespace

TEST(CArray, InsertRemoveAndIndexAsMfcDoes) {
  CStringArray a;
  EXPECT_EQ(a.Add("b"), 0);
  EXPECT_EQ(a.Add(CString("d")), 1);
  a.InsertAt(0, "a");
  a.InsertAt(2, "c");
  a.InsertAt(6, "g");  // past the end: grows with empty strings first
  EXPECT_EQ(Items(a), (std::vector<std::string>{"a", "b", "c", "d", "", "", "g"}));
  // Drops the two empty fillers at 4 and 5, so "g" moves from index 6 to 4, where the next line
  // overwrites it.
  a.RemoveAt(4, 2);
  a.SetAt(4, "e");
  a[0] = "A";
  EXPECT_EQ(Items(a), (std::vector<std::string>{"A", "b", "c", "d", "e"}));
  EXPECT_EQ(a.GetCount(), 5);
  EXPECT_EQ(a.GetUpperBound(), 4);
  a.RemoveAt(3, 100);  // a count past the end removes the rest
  EXPECT_EQ(a.GetSize(), 3);
  a.RemoveAt(7);       // a bad index changes nothing
  EXPECT_EQ(a.GetSize(), 3);
  EXPECT_THROW(a.GetAt(3), std::out_of_range);
  EXPECT_THROW(a.SetAt(-1, "x"), std::out_of_range);

  CStringArray b;
  b.Append(a);
  // The source has to be read as it stood before the insertion: A b c with itself put in at 1
  // gives A, then A b c, then b c.
  b.InsertAt(1, &b);  // inserting an array into itself
  EXPECT_EQ(Items(b), (std::vector<std::string>{"A", "A", "b", "c", "b", "c"}));
  b.RemoveAll();
  EXPECT_TRUE(b.IsEmpty());

  CDWordArray d;
  d.SetSize(2);
  d.SetAtGrow(4, 7);
  EXPECT_EQ(d.GetSize(), 5);
  EXPECT_EQ(d[1], 0u);
  EXPECT_EQ(d[4], 7u);
  CPtrArray p;
  p.Add(&d);
  EXPECT_EQ(p[0], &d);
}

TEST(CMap, LookupSetRemoveAndWalk) {
  CMap<DWORD, DWORD, CString, const CString&> m;
  m.SetAt(3, "three");
  m.SetAt(1, "one");
  m[2] = "two";
  m.SetAt(3, "THREE");  // replaces, keeps its place
  EXPECT_EQ(m.GetCount(), 3);
  CString v;
  EXPECT_TRUE(m.Lookup(3, v));
  EXPECT_EQ(v, "THREE");
  EXPECT_FALSE(m.Lookup(4, v));
  EXPECT_EQ(v, "THREE");  // untouched on a miss

  // Removing entries other than the next one during a walk is safe.
  std::map<DWORD, std::string> seen;
  POSITION pos = m.GetStartPosition();
  while (pos) {
    DWORD key;
    CString value;
    // The call moves pos on before it returns, so the entry just handed out can be removed without
    // breaking the walk.
    m.GetNextAssoc(pos, key, value);
    seen[key] = value.GetString();
    if (key == 3) {
      EXPECT_TRUE(m.RemoveKey(3));
    }
  }
  EXPECT_EQ(seen, (std::map<DWORD, std::string>{{1, "one"}, {2, "two"}, {3, "THREE"}}));
  EXPECT_FALSE(m.RemoveKey(3));
  EXPECT_EQ(m.GetCount(), 2);
  m.RemoveAll();
  EXPECT_EQ(m.GetStartPosition(), nullptr);

  CMapStringToString names;
  names.SetAt("20000:3275069", "brand:X");
  CString name;
  EXPECT_TRUE(names.Lookup("20000:3275069", name));
  EXPECT_EQ(name, "brand:X");
  EXPECT_FALSE(names.Lookup("20000:3275070", name));
}

TEST(CList, HeadTailInsertRemoveFind) {
  CList<int, int> l;
  l.AddTail(2);
  l.AddHead(1);
  POSITION three = l.AddTail(3);
  // The position from AddTail stays valid while neighbours are inserted on both sides of it.
  l.InsertBefore(three, 25);
  l.InsertAfter(three, 4);
  std::vector<int> v;
  for (POSITION p = l.GetHeadPosition(); p;) v.push_back(l.GetNext(p));
  EXPECT_EQ(v, (std::vector<int>{1, 2, 25, 3, 4}));
  l.RemoveAt(l.Find(25));
  EXPECT_EQ(l.Find(25), nullptr);
  EXPECT_EQ(l.RemoveHead(), 1);
  EXPECT_EQ(l.RemoveTail(), 4);
  EXPECT_EQ(l.GetCount(), 2);
  // With 25, 1 and 4 gone the list is 2, 3, so index 1 holds 3.
  EXPECT_EQ(l.GetAt(l.FindIndex(1)), 3);
  l.RemoveAll();
  EXPECT_TRUE(l.IsEmpty());
  EXPECT_THROW(l.GetHead(), std::out_of_range);
}

}  // namespace collections_test
