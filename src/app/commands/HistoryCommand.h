// The File menu's history of saved documents (書類の履歴): the versions in
// their dialog; the one chosen, after the change question, becomes the
// current document as a new one, unsaved.
#pragma once

class HistoryCommandHost;

void ShowDocumentHistory(HistoryCommandHost& host);
