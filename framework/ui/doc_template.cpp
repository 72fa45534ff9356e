// SPDX-License-Identifier: MIT
// Creating, opening and saving the one document and its frame.
#include "framework/ui/doc_template.h"

#include "framework/base/dialog_folder.h"
#include "framework/base/document.h"
#include "framework/base/resources.h"
#include "framework/ui/frame_wnd.h"
#include "framework/ui/message_box.h"
#include "framework/ui/view.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A framework text with %1 for the file, or the fallback when the table lacks it.
QString Message(UINT id, const char *fallback, const QString &file)
{
    // The file name goes in here, before WithReason appends the reason, so a percent sign in the
    // reason is never taken for a placeholder.
    const QString text = hasString(id) ? AfxLoadString(id) : QString::fromLatin1(fallback);
    return text.arg(QDir::toNativeSeparators(file));
}

QString WithReason(const QString &text, const QString &reason)
{
    return reason.isEmpty() ? text : text + QLatin1Char('\n') + reason;
}

bool SamePath(const QString &a, const QString &b)
{
    // An empty path equals nothing, so a request for a new document never matches an untitled one.
    // Otherwise both are made absolute and tidied: /docs/a/../x.txt and /docs/x.txt are the same.
    return !a.isEmpty() && !b.isEmpty()
        && QDir::cleanPath(QFileInfo(a).absoluteFilePath())
        == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

} // namespace

CDocTemplate::CDocTemplate(UINT resourceId, DocumentFactory newDocument, FrameFactory newFrame,
                           ViewFactory newView)
    : m_nResourceId(resourceId)
    , m_newDocument(std::move(newDocument))
    , m_newFrame(std::move(newFrame))
    , m_newView(std::move(newView))
{
    // These handlers serve the frame's command route, which drops the BOOL result; a failed save
    // has already been reported by DoSave.
    m_documentCommands.OnCommand(ID_FILE_SAVE, [this] { DoFileSave(); });
    m_documentCommands.OnCommand(ID_FILE_SAVE_AS, [this] { DoSave(QString()); });
}

CDocTemplate::~CDocTemplate()
{
    // The frame goes first, because its view and title work on the document. The QPointer is null
    // if the frame was destroyed earlier, and deleting null does nothing.
    delete m_frame.data();
    m_document.reset();
}

CFrameWnd *CDocTemplate::GetFrame() const
{
    return m_frame.data();
}

QString CDocTemplate::GetDocString(DocStringIndex index) const
{
    // The enum value is the field's position in the document string, so the order of
    // DocStringIndex must match it: filterName is 3, filterExt is 4.
    return AfxExtractSubString(AfxLoadString(m_nResourceId), int(index));
}

QString CDocTemplate::FileDialogFilter() const
{
    const QString all = hasString(AFX_IDS_ALL_FILES) ? AfxLoadString(AFX_IDS_ALL_FILES)
                                                     : QStringLiteral("All Files (*)");
    const QString own = GetDocString(filterName);
    // Qt separates filters with two semicolons, as in "Text Files (*.txt);;All Files (*)".
    return own.isEmpty() ? all : own + QStringLiteral(";;") + all;
}

BOOL CDocTemplate::CreateFrame()
{
    CFrameWnd *frame = m_newFrame();
    if (frame == nullptr)
        return FALSE;
    CCreateContext context;
    context.m_pCurrentDoc = m_document.get();
    context.m_pOwner = this;
    context.m_newView = m_newView;
    // Set before LoadFrame so that calls back into the template during loading already find the
    // frame.
    m_frame = frame;
    if (!frame->LoadFrame(m_nResourceId, &context)) {
        // Cleared before the delete, so a notice of this frame's destruction would fail the test
        // in OnFrameDestroyed and neither drop the document nor reach the application.
        m_frame = nullptr;
        delete frame;
        return FALSE;
    }
    return TRUE;
}

void CDocTemplate::DestroyFrame()
{
    if (m_frame)
        m_frame->DestroyWindow(); // also drops the document
    // Covers the case where the frame was already gone; otherwise it does nothing.
    m_document.reset();
}

void CDocTemplate::OnFrameDestroyed(CFrameWnd *frame)
{
    // Only the current frame counts. The template lets go of frame and document before telling its
    // owner, which therefore finds neither when it looks.
    if (frame != m_frame)
        return;
    m_frame = nullptr;
    m_document.reset();
    if (m_pOwner != nullptr)
        m_pOwner->OnFrameDestroyed(frame);
}

void CDocTemplate::OpenDroppedFile(const QString &path)
{
    OpenDocumentFile(path);
}

QString CDocTemplate::GetAppTitle() const
{
    return GetDocString(windowTitle);
}

CCmdTarget *CDocTemplate::GetAppCommands()
{
    return m_pOwner != nullptr ? m_pOwner->GetAppCommands() : nullptr;
}

const CRecentFileList *CDocTemplate::GetRecentFileList() const
{
    return m_pOwner != nullptr ? m_pOwner->GetRecentFileList() : nullptr;
}

void CDocTemplate::WinHelp(DWORD data, UINT command)
{
    if (m_pOwner != nullptr)
        m_pOwner->WinHelp(data, command);
}

void CDocTemplate::DocumentChanged()
{
    if (!m_frame)
        return;
    m_frame->OnUpdateFrameTitle();
    m_frame->RequestCommandUIUpdate();
}

CDocument *CDocTemplate::OpenDocumentFile(const QString &path)
{
    // Reset first, so a cancelled save prompt is not mistaken for a failure left over from an
    // earlier call.
    m_bLastOpenFailed = FALSE;
    if (m_frame)
        m_frame->EndPrintPreview();
    if (m_document) {
        // The document is already open: nothing to read again.
        if (SamePath(path, m_document->GetPathName()))
            return m_document.get();
        // Asked before anything is replaced; Cancel or a failed save leaves the open document
        // untouched.
        if (!SaveModified())
            return nullptr;
    }
    // Remembered because later steps differ: a failure with fresh objects tears them down again,
    // while a failure with reused ones keeps the frame open.
    const bool created = !m_document;
    if (created) {
        m_document = m_newDocument();
        if (!m_document)
            return nullptr;
        if (!CreateFrame()) {
            m_document.reset();
            return nullptr;
        }
        // With the frame as context object, Qt ends both connections when the frame is destroyed.
        QObject::connect(m_document.get(), &CDocument::titleChanged, m_frame,
                         [this] { DocumentChanged(); });
        QObject::connect(m_document.get(), &CDocument::modifiedChanged, m_frame,
                         [this] { DocumentChanged(); });
    }
    if (path.isEmpty()) {
        if (!m_document->OnNewDocument()) {
            if (created)
                DestroyFrame();
            return nullptr;
        }
    } else if (const DocumentResult result = m_document->OnOpenDocument(path); !result) {
        m_bLastOpenFailed = TRUE;
        AfxMessageBox(
            WithReason(Message(AFX_IDP_FAILED_TO_OPEN, "Cannot open %1.", path), result.message),
            MB_OK | MB_ICONEXCLAMATION);
        if (created) {
            DestroyFrame();
            return nullptr;
        }
        // Nothing was read: the open document stays as it was, name and all.
        if (result.contentsKept)
            return nullptr;
        // The old contents are gone: go on with a new untitled document rather than
        // one that still carries the old name and would overwrite that file.
        m_document->OnNewDocument();
        // The title and command states still describe the lost document until this refresh.
        DocumentChanged();
        return nullptr;
    } else if (m_pOwner != nullptr) {
        // Takes the path from the document, as it stands after reading, not the argument.
        m_pOwner->AddToRecentFileList(m_document->GetPathName());
    }
    // Runs once per view, and only after the document has its contents, so the view's first update
    // shows them. Reused views are not initialized again.
    if (created && m_frame && m_frame->GetActiveView() != nullptr)
        m_frame->GetActiveView()->OnInitialUpdate();
    DocumentChanged();
    return m_document.get();
}

BOOL CDocTemplate::SaveModified()
{
    if (!m_document || !m_document->IsModified())
        return TRUE;
    const QString name
        = m_document->GetPathName().isEmpty() ? m_document->GetTitle() : m_document->GetPathName();
    switch (AfxMessageBox(Message(AFX_IDP_ASK_TO_SAVE, "Save changes to %1?", name),
                          MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDYES:
        // A Save As cancelled from here returns FALSE, so the caller stops just as for Cancel.
        return DoFileSave();
    case IDNO:
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CDocTemplate::DoFileSave()
{
    if (!m_document)
        return FALSE;
    const QString path = m_document->GetPathName();
    const QFileInfo file(path);
    // An existing file that cannot be written leads to Save As. A file that has since disappeared
    // does not: it is written again at its old path.
    if (path.isEmpty() || (file.exists() && !file.isWritable()))
        return DoSave(QString());
    return DoSave(path);
}

// The document's own name, never its title: a favourite's name in the title is no
// part of the file's. The dialog starts in the folder documents were last kept in.
QString CDocTemplate::SuggestedSaveName() const
{
    QString name = QFileInfo(m_document->GetPathName()).fileName();
    if (name.isEmpty()) {
        name = QStringLiteral("Untitled");
        const QString extension = GetDocString(filterExt);
        // The extension field brings its own dot: ".txt" gives "Untitled.txt".
        if (!extension.isEmpty())
            name += extension;
    }
    QString folder = m_pOwner != nullptr ? m_pOwner->GetDocumentFolder() : QString();
    if (folder.isEmpty())
        folder = CDialogFolder(QString(), QStandardPaths::DocumentsLocation).Folder(nullptr);
    return QDir(folder).filePath(name);
}

BOOL CDocTemplate::DoSave(const QString &path)
{
    if (!m_document)
        return FALSE;
    QString target = path;
    if (target.isEmpty()) {
        FileDialogRequest request;
        request.open = false;
        request.fileName = SuggestedSaveName();
        request.filter = FileDialogFilter();
        // Qt expects the suffix without its dot, so ".txt" becomes "txt".
        request.defaultSuffix = GetDocString(filterExt).remove(QLatin1Char('.'));
        target = chooseFile(request);
        // An empty answer means the user cancelled: no message, but FALSE, so that SaveModified
        // does not let the document go.
        if (target.isEmpty())
            return FALSE;
    }
    if (const DocumentResult result = m_document->OnSaveDocument(target); !result) {
        AfxMessageBox(
            WithReason(Message(AFX_IDP_FAILED_TO_SAVE, "Cannot save %1.", target), result.message),
            MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // Read after the save, so that after Save As the list can receive the new path.
    if (m_pOwner != nullptr)
        m_pOwner->AddToRecentFileList(m_document->GetPathName());
    DocumentChanged();
    return TRUE;
}
