#pragma once
// The player and the clan chosen in the settings (lines 5 and 6), looked up
// in the saved lists. The records are read into the current entry one after
// the other until one's Name equals the line; with no match the entry keeps
// the last record read (the callers expect some id there and report a failed
// download in their own words). A missing list throws FileAccessError.
namespace brontal {

void FindSavedPlayer();  // into CurrentPlayer(), from pl_list.lst
void FindSavedClan();    // into CurrentClan(), from kl_list.lst

}  // namespace brontal
