<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>AdvancedDialog</name>
    <message>
        <source>高级设置</source>
        <translation>Advanced Settings</translation>
    </message>
    <message>
        <source>消极治疗阶段</source>
        <translation>Passive stage</translation>
    </message>
    <message>
        <source>转速补偿</source>
        <translation>Speed compensation</translation>
    </message>
    <message>
        <source>跳过此阶段</source>
        <translation>Skip this stage</translation>
    </message>
    <message>
        <source>疲劳侦测</source>
        <translation>Fatigue detection</translation>
    </message>
    <message>
        <source>持续时间</source>
        <translation>Duration</translation>
    </message>
    <message>
        <source>时间阈值</source>
        <translation>Time threshold</translation>
    </message>
    <message>
        <source>转速阈值</source>
        <translation>Speed threshold</translation>
    </message>
    <message>
        <source>预热治疗阶段</source>
        <translation>Warm-up stage</translation>
    </message>
    <message>
        <source>加速持续时间</source>
        <translation>Acceleration time</translation>
    </message>
    <message>
        <source>预热期最大电量</source>
        <translation>Maximum warm-up current</translation>
    </message>
    <message>
        <source>启用电刺激</source>
        <translation>Electrical stimulation</translation>
    </message>
    <message>
        <source>电刺激上升幅度</source>
        <translation>Stimulation current rise</translation>
    </message>
    <message>
        <source>积极治疗阶段</source>
        <translation>Active stage</translation>
    </message>
    <message>
        <source>(向前)持续时间</source>
        <translation>(Forward) duration</translation>
    </message>
    <message>
        <source>(向前)控制速度</source>
        <translation>(Forward) control speed</translation>
    </message>
    <message>
        <source>(向后)转速补偿</source>
        <translation>(Backward) speed compensation</translation>
    </message>
    <message>
        <source>(向后)持续时间</source>
        <translation>(Backward) duration</translation>
    </message>
    <message>
        <source>(向后)阻力扭矩补偿</source>
        <translation>(Backward) torque compensation</translation>
    </message>
    <message>
        <source>档</source>
        <translation>level</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Confirm</translation>
    </message>
</context>
<context>
    <name>ArmOrLeg</name>
    <message>
        <source>参数设置</source>
        <translation>Parameter Settings</translation>
    </message>
    <message>
        <source>训练部位</source>
        <translation>Body part</translation>
    </message>
    <message>
        <source>水平上肢</source>
        <translation>Upper limb (horizontal)</translation>
    </message>
    <message>
        <source>垂直上肢</source>
        <translation>Upper limb (vertical)</translation>
    </message>
    <message>
        <source>下肢</source>
        <translation>Lower Limb</translation>
    </message>
    <message>
        <source>上下肢</source>
        <translation>Upper and Lower</translation>
    </message>
    <message>
        <source>游戏选择</source>
        <translation>Game</translation>
    </message>
    <message>
        <source>训练模式</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>被动模式</source>
        <translation>Passive Mode</translation>
    </message>
    <message>
        <source>主动模式</source>
        <translation>Active Mode</translation>
    </message>
    <message>
        <source>助力模式</source>
        <translation>Assisted Mode</translation>
    </message>
    <message>
        <source>等速模式</source>
        <translation>Isokinetic Mode</translation>
    </message>
    <message>
        <source>主被动模式</source>
        <translation>Active/Passive Mode</translation>
    </message>
    <message>
        <source>导入处方</source>
        <translation>Import Prescription</translation>
    </message>
    <message>
        <source>更多设置</source>
        <translation>More Settings</translation>
    </message>
    <message>
        <source>一键上机</source>
        <translation>One-Click Mounting</translation>
    </message>
    <message>
        <source>高级设置</source>
        <translation>Advanced Settings</translation>
    </message>
    <message>
        <source>下一步</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>开始训练</source>
        <translation>Start Training</translation>
    </message>
    <message>
        <source>设定速度已超30r/min，确认使用该速度训练吗？</source>
        <translation>The set speed is above 30 r/min. Train at this speed?</translation>
    </message>
    <message>
        <source>当前患者：%1（%2，默认患者，未选择）</source>
        <translation>Current patient: %1 (%2, default patient, none chosen)</translation>
    </message>
    <message>
        <source>当前患者：%1（%2）</source>
        <translation>Current patient: %1 (%2)</translation>
    </message>
</context>
<context>
    <name>BLEItem</name>
    <message>
        <source>电刺激盒%1</source>
        <translation>Stimulator %1</translation>
    </message>
    <message>
        <source>连接</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>断开</source>
        <translation>Disconnect</translation>
    </message>
</context>
<context>
    <name>CMainWindow</name>
    <message>
        <source>上下肢主被动康复训练仪</source>
        <translation>Upper and Lower Limb Active/Passive Rehabilitation Trainer</translation>
    </message>
</context>
<context>
    <name>ChannelDialog</name>
    <message>
        <source>通道设置</source>
        <translation>Channel Settings</translation>
    </message>
    <message>
        <source>输出开关</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>左侧</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>肱二头肌</source>
        <translation>Biceps</translation>
    </message>
    <message>
        <source>肱三头肌</source>
        <translation>Triceps</translation>
    </message>
    <message>
        <source>前三角肌</source>
        <translation>Anterior Deltoid</translation>
    </message>
    <message>
        <source>后三角肌</source>
        <translation>Posterior Deltoid</translation>
    </message>
    <message>
        <source>屈腕肌</source>
        <translation>Wrist Flexors</translation>
    </message>
    <message>
        <source>伸腕肌</source>
        <translation>Wrist Extensors</translation>
    </message>
    <message>
        <source>肩胛肌</source>
        <translation>Scapular Muscles</translation>
    </message>
    <message>
        <source>冈上肌</source>
        <translation>Supraspinatus</translation>
    </message>
    <message>
        <source>腘绳肌</source>
        <translation>Hamstrings</translation>
    </message>
    <message>
        <source>臀大肌</source>
        <translation>Gluteus Maximus</translation>
    </message>
    <message>
        <source>胫前肌</source>
        <translation>Tibialis Anterior</translation>
    </message>
    <message>
        <source>腓肠肌</source>
        <translation>Gastrocnemius</translation>
    </message>
    <message>
        <source>腹肌</source>
        <translation>Abdominals</translation>
    </message>
    <message>
        <source>竖脊肌</source>
        <translation>Erector Spinae</translation>
    </message>
    <message>
        <source>股四头肌</source>
        <translation>Quadriceps</translation>
    </message>
    <message>
        <source>右侧</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>频率</source>
        <translation>Frequency</translation>
    </message>
    <message>
        <source>脉宽</source>
        <translation>Pulse Width</translation>
    </message>
    <message>
        <source>最小电流</source>
        <translation>Min Current</translation>
    </message>
    <message>
        <source>最大电流</source>
        <translation>Max Current</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>未选择肌肉！</source>
        <translation>No muscle selected!</translation>
    </message>
</context>
<context>
    <name>ChannelOnlyDialog</name>
    <message>
        <source>通道设置</source>
        <translation>Channel Settings</translation>
    </message>
    <message>
        <source>输出开关</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>频率</source>
        <translation>Frequency</translation>
    </message>
    <message>
        <source>脉宽</source>
        <translation>Pulse Width</translation>
    </message>
    <message>
        <source>最小电流</source>
        <translation>Min Current</translation>
    </message>
    <message>
        <source>最大电流</source>
        <translation>Max Current</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Confirm</translation>
    </message>
</context>
<context>
    <name>ChannelSliderLogic</name>
    <message>
        <source>通道A%1</source>
        <translation>Channel A%1</translation>
    </message>
    <message>
        <source>通道B%1</source>
        <translation>Channel B%1</translation>
    </message>
    <message>
        <source>通道C%1</source>
        <translation>Channel C%1</translation>
    </message>
    <message>
        <source>通道D%1</source>
        <translation>Channel D%1</translation>
    </message>
</context>
<context>
    <name>DataBackup</name>
    <message>
        <source>无法复制 %1：%2</source>
        <translation>Cannot copy %1: %2</translation>
    </message>
    <message>
        <source>备份位置不存在：%1</source>
        <translation>The backup location does not exist: %1</translation>
    </message>
    <message>
        <source>没有数据库文件：%1</source>
        <translation>There is no database file: %1</translation>
    </message>
    <message>
        <source>无法在 %1 中创建备份文件夹</source>
        <translation>Cannot create the backup folder in %1</translation>
    </message>
    <message>
        <source>无法打开数据库：%1</source>
        <translation>Cannot open the database: %1</translation>
    </message>
    <message>
        <source>数据库复制失败：%1</source>
        <translation>Copying the database failed: %1</translation>
    </message>
    <message>
        <source>无法完成备份文件夹 %1</source>
        <translation>Cannot complete the backup folder %1</translation>
    </message>
    <message>
        <source>无法创建文件夹 %1</source>
        <translation>Cannot create the folder %1</translation>
    </message>
    <message>
        <source>%1 中没有备份的数据库</source>
        <translation>There is no backed-up database in %1</translation>
    </message>
    <message>
        <source>备份的数据库无法打开：%1</source>
        <translation>The backed-up database cannot be opened: %1</translation>
    </message>
    <message>
        <source>备份的数据库已损坏：%1</source>
        <translation>The backed-up database is damaged: %1</translation>
    </message>
    <message>
        <source>备份的数据库中没有患者数据表</source>
        <translation>The backed-up database has no patient table</translation>
    </message>
    <message>
        <source>备份的数据库无法读取：%1</source>
        <translation>The backed-up database cannot be read: %1</translation>
    </message>
    <message>
        <source>备份来自较新版本的程序，本程序无法使用</source>
        <translation>The backup comes from a newer version of the program and cannot be used by this one</translation>
    </message>
    <message>
        <source>无法移走 %1</source>
        <translation>Cannot move %1 aside</translation>
    </message>
    <message>
        <source>无法放入 %1</source>
        <translation>Cannot put %1 in place</translation>
    </message>
</context>
<context>
    <name>DataCommand</name>
    <message>
        <source>用法：rotaflex --backup 目标文件夹，或 rotaflex --restore 备份文件夹</source>
        <translation>Usage: rotaflex --backup TARGET-FOLDER, or rotaflex --restore BACKUP-FOLDER</translation>
    </message>
    <message>
        <source>备份失败：%1</source>
        <translation>Backup failed: %1</translation>
    </message>
    <message>
        <source>备份完成：%1</source>
        <translation>Backup made: %1</translation>
    </message>
    <message>
        <source>程序正在运行，请先退出程序再恢复数据</source>
        <translation>The program is running; end it before restoring data</translation>
    </message>
    <message>
        <source>恢复失败：%1</source>
        <translation>Restore failed: %1</translation>
    </message>
    <message>
        <source>请输入操作员密码：</source>
        <translation>Operator password:</translation>
    </message>
    <message>
        <source>密码错误，未恢复任何数据</source>
        <translation>Wrong password; nothing was restored</translation>
    </message>
    <message>
        <source>恢复完成，被替换的文件保存在 %1</source>
        <translation>Restored; the replaced files are kept in %1</translation>
    </message>
</context>
<context>
    <name>DefaultPatientDialog</name>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>如需选择患者，请点击标题栏上的姓名按钮，在患者页面中选择。仍以默认患者开始训练吗？</source>
        <translation>To choose a patient, tap the name button in the title bar and pick one on the patient page. Start the training for the default patient anyway?</translation>
    </message>
    <message>
        <source>去选择患者</source>
        <translation>Choose a patient</translation>
    </message>
    <message>
        <source>开始训练</source>
        <translation>Start Training</translation>
    </message>
    <message>
        <source>尚未选择患者：本次训练将记在默认患者 %1（编号 %2）名下。</source>
        <translation>No patient is chosen: this training will be stored under the default patient %1 (number %2).</translation>
    </message>
</context>
<context>
    <name>DeleteReportDialog</name>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>确认是否删除报告</source>
        <translation>Delete the report?</translation>
    </message>
    <message>
        <source>删除后无法恢复</source>
        <translation>A deletion cannot be undone.</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Confirm</translation>
    </message>
</context>
<context>
    <name>DeleteUserDialog</name>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>确认是否删除用户</source>
        <translation>Delete this patient?</translation>
    </message>
    <message>
        <source>删除后无法恢复</source>
        <translation>A deletion cannot be undone.</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>该患者的训练记录、报告和处方仍保留在数据库中，但无法再从患者列表查看；其编号不会再分配给新患者。</source>
        <translation>The patient's training records, reports and prescription stay in the database but can no longer be opened from the patient list; the number is never given to a new patient.</translation>
    </message>
</context>
<context>
    <name>DiscardReportDialog</name>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>不保存将丢失本次训练的报告、训练记录和处方，且无法恢复。</source>
        <translation>Without saving, the report, the training record and the prescription of this training are lost for good.</translation>
    </message>
    <message>
        <source>返回报告</source>
        <translation>Back to the report</translation>
    </message>
    <message>
        <source>不保存</source>
        <translation>Don't Save</translation>
    </message>
    <message>
        <source>%1 的训练（开始于 %2，时长 %3 分 %4 秒）尚未保存，确认不保存吗？</source>
        <translation>The training of %1 (started %2, %3 min %4 s) is not saved yet. Close it without saving?</translation>
    </message>
</context>
<context>
    <name>EmergencyStopDialog</name>
    <message>
        <source>急停</source>
        <translation>Emergency Stop</translation>
    </message>
    <message>
        <source>急停按钮已按下。</source>
        <translation>The emergency stop button is pressed.</translation>
    </message>
    <message>
        <source>电机已停止，训练已结束。</source>
        <translation>The motor has stopped and the training has ended.</translation>
    </message>
    <message>
        <source>电刺激已关闭。</source>
        <translation>Stimulation is off.</translation>
    </message>
    <message>
        <source>请先检查患者，确认安全后再松开急停按钮。</source>
        <translation>Check the patient first; release the emergency stop button only when it is safe.</translation>
    </message>
</context>
<context>
    <name>FesControlDialog</name>
    <message>
        <source>电刺激控制</source>
        <translation>Stimulator Control</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>扫描</source>
        <translation>Scan</translation>
    </message>
    <message>
        <source>查询</source>
        <translation>Query</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>FES串口打开失败</source>
        <translation>Failed to open the FES serial port</translation>
    </message>
    <message>
        <source>FES无可用串口</source>
        <translation>No serial port available for FES</translation>
    </message>
    <message>
        <source>串口打开失败</source>
        <translation>Failed to open the serial port</translation>
    </message>
</context>
<context>
    <name>FesParamBtn</name>
    <message>
        <source>参数</source>
        <translation>Parameter</translation>
    </message>
</context>
<context>
    <name>FesSetting</name>
    <message>
        <source>电刺激</source>
        <translation>Electrical Stimulation</translation>
    </message>
    <message>
        <source>全局参数</source>
        <translation>Global Parameters</translation>
    </message>
    <message>
        <source>电刺激通道</source>
        <translation>Stimulation Channels</translation>
    </message>
    <message>
        <source>A刺激盒</source>
        <translation>Stimulator A</translation>
    </message>
    <message>
        <source>B刺激盒</source>
        <translation>Stimulator B</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>治疗时间</source>
        <translation>Treatment Time</translation>
    </message>
    <message>
        <source>Treatment Time</source>
        <translation>Treatment Time</translation>
    </message>
    <message>
        <source>全局频率</source>
        <translation>Global Frequency</translation>
    </message>
    <message>
        <source>Global Frequency</source>
        <translation>Global Frequency</translation>
    </message>
    <message>
        <source>上升时间</source>
        <translation>Rise Time</translation>
    </message>
    <message>
        <source>Rise Time</source>
        <translation>Rise Time</translation>
    </message>
    <message>
        <source>下降时间</source>
        <translation>Fall Time</translation>
    </message>
    <message>
        <source>Fall Time</source>
        <translation>Fall Time</translation>
    </message>
    <message>
        <source>打开时间</source>
        <translation>Open Time</translation>
    </message>
    <message>
        <source>Open Time</source>
        <translation>Open Time</translation>
    </message>
    <message>
        <source>关闭时间</source>
        <translation>Close Time</translation>
    </message>
    <message>
        <source>Close Time</source>
        <translation>Close Time</translation>
    </message>
    <message>
        <source>全局脉宽</source>
        <translation>Global pulse duration</translation>
    </message>
    <message>
        <source>Global pulse duration</source>
        <translation>Global pulse duration</translation>
    </message>
    <message>
        <source>剩余时间</source>
        <translation>Remaining Time</translation>
    </message>
    <message>
        <source>肌肉</source>
        <translation>Muscle</translation>
    </message>
    <message>
        <source>正向角度</source>
        <translation>Forward Angles</translation>
    </message>
    <message>
        <source>逆向角度</source>
        <translation>Reverse Angles</translation>
    </message>
    <message>
        <source>结束</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>无配方</source>
        <translation>No recipe</translation>
    </message>
    <message>
        <source>通道%1的肌肉没有可用的配方，不能开始。</source>
        <translation>The muscle of channel %1 has no usable recipe; the training cannot start.</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>刺激盒管理</source>
        <translation>Box manager</translation>
    </message>
    <message>
        <source>治疗时间为0，不能开始。</source>
        <translation>The treatment time is 0: the treatment cannot start.</translation>
    </message>
    <message>
        <source>刺激盒的输出尚未确认关闭，不能开始：请等待连接恢复，或关闭刺激盒。</source>
        <translation>The boxes' outputs are not yet confirmed off: the treatment cannot start. Wait for the link to come back, or switch the boxes off.</translation>
    </message>
    <message>
        <source>没有已连接的刺激盒，不能开始。请在设置页启用电刺激，并在刺激盒管理中连接刺激盒。</source>
        <translation>No stimulation box is connected: the treatment cannot start. Enable stimulation on the settings page and connect the boxes in the box manager.</translation>
    </message>
    <message>
        <source>没有打开且电流大于0的通道，不能开始。请先设置通道。</source>
        <translation>No channel is switched on with a current above 0 mA: the treatment cannot start. Set up a channel first.</translation>
    </message>
    <message>
        <source>急停已按下：所有电刺激输出已关闭，治疗已结束。</source>
        <translation>Emergency stop pressed: every stimulation output is off and the treatment has ended.</translation>
    </message>
    <message>
        <source>刺激盒%1的连接已断开，其通道的治疗已停止。刺激盒重新连接后，先关闭其输出。</source>
        <translation>Box %1 lost its link: the treatment of its channels has stopped. Its outputs are switched off first when it is back.</translation>
    </message>
    <message>
        <source>电刺激适配器的连接已断开，治疗已停止。</source>
        <translation>The stimulation adapter's link is lost: the treatment has stopped.</translation>
    </message>
    <message>
        <source>电刺激适配器的连接已断开，治疗已停止，但无法关闭刺激盒的输出：请立即关闭刺激盒或取下电极。连接恢复后将先关闭输出。</source>
        <translation>The stimulation adapter's link is lost and the treatment has stopped, but the boxes could not be switched off: switch the boxes off or remove the electrodes now. The outputs are switched off first when the link is back.</translation>
    </message>
    <message>
        <source>已连接，电量%1%</source>
        <translation>Connected, battery %1%</translation>
    </message>
    <message>
        <source>已连接</source>
        <translation>Connected</translation>
    </message>
    <message>
        <source>未连接</source>
        <translation>Not connected</translation>
    </message>
    <message>
        <source>未找到</source>
        <translation>Not found</translation>
    </message>
    <message>
        <source>（适配器未连接）</source>
        <translation> (adapter not connected)</translation>
    </message>
</context>
<context>
    <name>FesTotalParamDialog</name>
    <message>
        <source>参数设置</source>
        <translation>Parameter Settings</translation>
    </message>
    <message>
        <source>参数</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Confirm</translation>
    </message>
</context>
<context>
    <name>GameControl</name>
    <message>
        <source>游戏列表文件 %1 未能读取：%2</source>
        <translation>The game list %1 was not read: %2</translation>
    </message>
</context>
<context>
    <name>GameDisplayPage</name>
    <message>
        <source>训练</source>
        <translation>Training</translation>
    </message>
    <message>
        <source>返回</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>上肢训练</source>
        <translation>Upper Limb Training</translation>
    </message>
    <message>
        <source>被动</source>
        <translation>Passive</translation>
    </message>
    <message>
        <source>上肢</source>
        <translation>Upper Limb</translation>
    </message>
    <message>
        <source>速度</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>功率</source>
        <translation>Power</translation>
    </message>
    <message>
        <source>剩余时间</source>
        <translation>Remaining Time</translation>
    </message>
    <message>
        <source>下肢</source>
        <translation>Lower Limb</translation>
    </message>
    <message>
        <source>平衡</source>
        <translation>Balance</translation>
    </message>
    <message>
        <source>左平衡:</source>
        <translation>Left balance:</translation>
    </message>
    <message>
        <source>右平衡:</source>
        <translation>Right balance:</translation>
    </message>
    <message>
        <source>距离</source>
        <translation>Distance</translation>
    </message>
    <message>
        <source>训练距离</source>
        <translation>Distance trained</translation>
    </message>
    <message>
        <source>生命体征</source>
        <translation>Vital signs</translation>
    </message>
    <message>
        <source>心率</source>
        <translation>Heart rate</translation>
    </message>
    <message>
        <source>脉搏</source>
        <translation>Pulse</translation>
    </message>
    <message>
        <source>血氧饱和度</source>
        <translation>SpO2</translation>
    </message>
    <message>
        <source>心电监护</source>
        <translation>ECG</translation>
    </message>
    <message>
        <source>角度</source>
        <translation>Angles</translation>
    </message>
    <message>
        <source>左手</source>
        <translation>Left hand</translation>
    </message>
    <message>
        <source>左脚</source>
        <translation>Left foot</translation>
    </message>
    <message>
        <source>速度(r/min)</source>
        <translation>Speed (r/min)</translation>
    </message>
    <message>
        <source>阻力(档)</source>
        <translation>Resistance (level)</translation>
    </message>
    <message>
        <source>方向</source>
        <translation>Direction</translation>
    </message>
    <message>
        <source>正向</source>
        <translation>Forward</translation>
    </message>
    <message>
        <source>逆向</source>
        <translation>Backward</translation>
    </message>
    <message>
        <source>电刺激电流(mA)</source>
        <translation>Stimulation current (mA)</translation>
    </message>
    <message>
        <source>通道A1:</source>
        <translation>Channel A1:</translation>
    </message>
    <message>
        <source>通道A2:</source>
        <translation>Channel A2:</translation>
    </message>
    <message>
        <source>通道B1:</source>
        <translation>Channel B1:</translation>
    </message>
    <message>
        <source>通道B2:</source>
        <translation>Channel B2:</translation>
    </message>
    <message>
        <source>通道C1:</source>
        <translation>Channel C1:</translation>
    </message>
    <message>
        <source>通道C2:</source>
        <translation>Channel C2:</translation>
    </message>
    <message>
        <source>通道D1:</source>
        <translation>Channel D1:</translation>
    </message>
    <message>
        <source>通道D2:</source>
        <translation>Channel D2:</translation>
    </message>
    <message>
        <source>电刺激</source>
        <translation>Electrical Stimulation</translation>
    </message>
    <message>
        <source>电刺激开关</source>
        <translation>Stimulation switch</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>未检测到电刺激设备</source>
        <translation>No stimulation device found</translation>
    </message>
    <message>
        <source>下肢训练</source>
        <translation>Lower Limb Training</translation>
    </message>
    <message>
        <source>上下肢训练</source>
        <translation>Upper and Lower Limb Training</translation>
    </message>
    <message>
        <source>设定速度已超30r/min，确认使用该速度训练吗？</source>
        <translation>The set speed is above 30 r/min. Train at this speed?</translation>
    </message>
</context>
<context>
    <name>GameStarter</name>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>游戏未能启动，请重试</source>
        <translation>The game did not start. Please try again.</translation>
    </message>
</context>
<context>
    <name>GuardedXmlReader</name>
    <message>
        <source>无法打开（%1）</source>
        <translation>cannot be opened (%1)</translation>
    </message>
    <message>
        <source>文件大于 %1 KB</source>
        <translation>the file is larger than %1 KB</translation>
    </message>
    <message>
        <source>文件是空的</source>
        <translation>the file is empty</translation>
    </message>
    <message>
        <source>元素嵌套超过 %1 层</source>
        <translation>elements are nested more than %1 levels deep</translation>
    </message>
    <message>
        <source>第 %1 行第 %2 列不是有效的 XML（%3）</source>
        <translation>line %1, column %2 is not valid XML (%3)</translation>
    </message>
</context>
<context>
    <name>HorizontalToVerticalDialog</name>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>请将上肢训练部分由水平</source>
        <translation>Please rotate the upper limb training part</translation>
    </message>
    <message>
        <source>旋转至垂直进行训练</source>
        <translation>from horizontal to vertical for training</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Confirm</translation>
    </message>
</context>
<context>
    <name>LinkState</name>
    <message>
        <source>训练器已连接</source>
        <translation>Trainer connected</translation>
    </message>
    <message>
        <source>训练器未响应</source>
        <translation>Trainer not answering</translation>
    </message>
    <message>
        <source>未连接</source>
        <translation>Not connected</translation>
    </message>
    <message>
        <source>已连接</source>
        <translation>Connected</translation>
    </message>
    <message>
        <source>已连接 电量%1%</source>
        <translation>Connected, battery %1%</translation>
    </message>
</context>
<context>
    <name>LinkWarningPresenter</name>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>获取串口配置失败</source>
        <translation>Failed to get the serial port configuration</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Failed to open the serial port</source>
        <translation>Failed to open the serial port</translation>
    </message>
    <message>
        <source>串口打开失败</source>
        <translation>Failed to open the serial port</translation>
    </message>
    <message>
        <source>训练仪的通信端口无法使用，可能已被其他程序占用</source>
        <translation>The trainer's communication port cannot be used; another program may hold it</translation>
    </message>
</context>
<context>
    <name>LoginWidget</name>
    <message>
        <source>登录</source>
        <translation>Login</translation>
    </message>
    <message>
        <source>上下肢主被动康复训练仪</source>
        <translation>Upper and Lower Limb Active/Passive Rehabilitation Trainer</translation>
    </message>
    <message>
        <source>请输入用户名</source>
        <translation>Enter user name</translation>
    </message>
    <message>
        <source>用户名输入错误</source>
        <translation>Wrong user name</translation>
    </message>
    <message>
        <source>请输入密码</source>
        <translation>Enter password</translation>
    </message>
    <message>
        <source>密码输入错误</source>
        <translation>Wrong password</translation>
    </message>
    <message>
        <source>记住密码</source>
        <translation>Remember password</translation>
    </message>
    <message>
        <source>忘记密码</source>
        <translation>Forgot password</translation>
    </message>
    <message>
        <source>请联系管理员获取初始密码</source>
        <translation>Please ask the administrator for the initial password</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>关机</source>
        <translation>Shut Down</translation>
    </message>
    <message>
        <source>账户文件缺失或无法读取，正在使用内置账户</source>
        <translation>The account file is missing or unreadable: the built-in account is in use</translation>
    </message>
</context>
<context>
    <name>MachineStartDialog</name>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>是否开始一键上机</source>
        <translation>Start one-click mounting?</translation>
    </message>
    <message>
        <source>结束上机</source>
        <translation>End Mounting</translation>
    </message>
    <message>
        <source>下肢开始</source>
        <translation>Start Lower Limb</translation>
    </message>
    <message>
        <source>上肢开始</source>
        <translation>Start Upper Limb</translation>
    </message>
</context>
<context>
    <name>MaiBoXueyangDialog</name>
    <message>
        <source>脉搏血氧</source>
        <translation>Pulse Oximetry</translation>
    </message>
    <message>
        <source>搜索附近的蓝牙低功耗血氧仪，列出其地址。</source>
        <translation>Searches for Bluetooth Low Energy pulse oximeters nearby and lists their addresses.</translation>
    </message>
    <message>
        <source>搜索</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>血氧仪只供查找，不需连接</source>
        <translation>The oximeter is only searched for; no connection is needed</translation>
    </message>
    <message>
        <source>连接</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>MessageBoxLook</name>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
</context>
<context>
    <name>OperatorAccount</name>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>密码更新成功</source>
        <translation>Password updated</translation>
    </message>
    <message>
        <source>原密码输入错误</source>
        <translation>Wrong old password</translation>
    </message>
    <message>
        <source>两次输入的密码不同</source>
        <translation>The two passwords differ</translation>
    </message>
    <message>
        <source>密码保存失败，请检查配置文件夹</source>
        <translation>The password was not saved: check the configuration folder</translation>
    </message>
    <message>
        <source>密码重置成功</source>
        <translation>Password reset</translation>
    </message>
    <message>
        <source>密码重置失败，请检查配置文件夹</source>
        <translation>The password was not reset: check the configuration folder</translation>
    </message>
</context>
<context>
    <name>ParamTipsDialog</name>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Confirm</translation>
    </message>
</context>
<context>
    <name>PatientRules</name>
    <message>
        <source>男</source>
        <translation>Male</translation>
    </message>
    <message>
        <source>女</source>
        <translation>Female</translation>
    </message>
</context>
<context>
    <name>PrescriptionDialog</name>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>未查询到您上一次训练处方！</source>
        <translation>No prescription from your last training was found!</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Confirm</translation>
    </message>
</context>
<context>
    <name>ProgressDialog</name>
    <message>
        <source>训练进展</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>导出表格</source>
        <translation>Export table</translation>
    </message>
    <message>
        <source>导出 PDF</source>
        <translation>Export PDF</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>范围：</source>
        <translation>Range:</translation>
    </message>
    <message>
        <source>最近10次</source>
        <translation>Last 10</translation>
    </message>
    <message>
        <source>最近30次</source>
        <translation>Last 30</translation>
    </message>
    <message>
        <source>全部</source>
        <translation>All</translation>
    </message>
    <message>
        <source>日期范围</source>
        <translation>Date range</translation>
    </message>
    <message>
        <source>至</source>
        <translation>to</translation>
    </message>
    <message>
        <source>部位：</source>
        <translation>Body part:</translation>
    </message>
    <message>
        <source>模式：</source>
        <translation>Mode:</translation>
    </message>
    <message>
        <source>距离 (m)</source>
        <translation>Distance (m)</translation>
    </message>
    <message>
        <source>速度 (r/min)</source>
        <translation>Speed (r/min)</translation>
    </message>
    <message>
        <source>电刺激平均电流 (mA)</source>
        <translation>Mean stimulation current (mA)</translation>
    </message>
    <message>
        <source>上肢</source>
        <translation>Upper Limb</translation>
    </message>
    <message>
        <source>下肢</source>
        <translation>Lower Limb</translation>
    </message>
    <message>
        <source>平均</source>
        <translation>Average</translation>
    </message>
    <message>
        <source>最大</source>
        <translation>Maximum</translation>
    </message>
    <message>
        <source>异常结束</source>
        <translation>Ended early</translation>
    </message>
    <message>
        <source>训练记录无法读取，请联系技术人员。</source>
        <translation>The training records cannot be read. Please call the technician.</translation>
    </message>
    <message>
        <source>%1（编号 %2）</source>
        <translation>%1 (No. %2)</translation>
    </message>
    <message>
        <source>全部部位</source>
        <translation>All limbs</translation>
    </message>
    <message>
        <source>全部模式</source>
        <translation>All modes</translation>
    </message>
    <message>
        <source>这位患者还没有保存过训练报告，完成并保存训练后，这里会显示训练进展。</source>
        <translation>This patient has no saved training reports yet. Progress is shown here once trainings are finished and saved.</translation>
    </message>
    <message>
        <source>所选范围内没有训练。请选择其他范围、部位或模式。</source>
        <translation>There are no sessions in this range. Choose another range, limb or mode.</translation>
    </message>
    <message>
        <source>所选范围内只有一次训练，至少需要两次训练才能显示趋势；这次训练的数值见上方。</source>
        <translation>There is only one session in this range; a trend needs at least two. The values of this session are shown above.</translation>
    </message>
    <message>
        <source>训练次数：%1　总训练时间：%2　每周训练：%3 次</source>
        <translation>Sessions: %1   Total training time: %2   Sessions per week: %3</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>结束原因：%1</source>
        <translation>Ended by: %1</translation>
    </message>
    <message>
        <source>；</source>
        <translation>; </translation>
    </message>
    <message>
        <source>%1 至 %2，%3 次训练</source>
        <translation>%1 to %2, %3 sessions</translation>
    </message>
    <message>
        <source>患者：%1　编号：%2</source>
        <translation>Patient: %1   No.: %2</translation>
    </message>
    <message>
        <source>范围：%1</source>
        <translation>Range: %1</translation>
    </message>
    <message>
        <source>机构：%1</source>
        <translation>Clinic: %1</translation>
    </message>
    <message>
        <source>导出文件</source>
        <translation>Export File</translation>
    </message>
    <message>
        <source>无法写入 %1，没有保存任何内容。请选择其他位置。</source>
        <translation>%1 cannot be written; nothing was saved. Please choose another place.</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>已导出到 %1</source>
        <translation>Exported to %1</translation>
    </message>
</context>
<context>
    <name>ProgressExport</name>
    <message>
        <source>开始时间</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>患者编号</source>
        <translation>Patient number</translation>
    </message>
    <message>
        <source>姓名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>性别</source>
        <translation>Sex</translation>
    </message>
    <message>
        <source>电话</source>
        <translation>Phone</translation>
    </message>
    <message>
        <source>年龄</source>
        <translation>Age</translation>
    </message>
    <message>
        <source>训练模式</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>训练部位</source>
        <translation>Body part</translation>
    </message>
    <message>
        <source>备注</source>
        <translation>Remarks</translation>
    </message>
    <message>
        <source>训练时间(s)</source>
        <translation>Training time (s)</translation>
    </message>
    <message>
        <source>左平衡(%)</source>
        <translation>Left balance (%)</translation>
    </message>
    <message>
        <source>右平衡(%)</source>
        <translation>Right balance (%)</translation>
    </message>
    <message>
        <source>上肢距离(m)</source>
        <translation>Upper-limb distance (m)</translation>
    </message>
    <message>
        <source>下肢距离(m)</source>
        <translation>Lower-limb distance (m)</translation>
    </message>
    <message>
        <source>主动时间(s)</source>
        <translation>Active time (s)</translation>
    </message>
    <message>
        <source>被动时间(s)</source>
        <translation>Passive time (s)</translation>
    </message>
    <message>
        <source>痉挛次数</source>
        <translation>Spasms</translation>
    </message>
    <message>
        <source>最大阻力(档)</source>
        <translation>Maximum resistance (level)</translation>
    </message>
    <message>
        <source>平均阻力(档)</source>
        <translation>Average resistance (level)</translation>
    </message>
    <message>
        <source>最小阻力(档)</source>
        <translation>Lowest resistance (level)</translation>
    </message>
    <message>
        <source>平均速度(r/min)</source>
        <translation>Average speed (rpm)</translation>
    </message>
    <message>
        <source>最大速度(r/min)</source>
        <translation>Maximum speed (rpm)</translation>
    </message>
    <message>
        <source>结束原因</source>
        <translation>Ended by</translation>
    </message>
    <message>
        <source>平均功率(W)</source>
        <translation>Average power (W)</translation>
    </message>
    <message>
        <source>做功(kJ)</source>
        <translation>Work (kJ)</translation>
    </message>
    <message>
        <source>通道%1平均电流(mA)</source>
        <translation>Channel %1 mean current (mA)</translation>
    </message>
    <message>
        <source>女</source>
        <translation>Female</translation>
    </message>
    <message>
        <source>男</source>
        <translation>Male</translation>
    </message>
</context>
<context>
    <name>ProgressStatistics</name>
    <message>
        <source>上肢距离 (m)</source>
        <translation>Upper-limb distance (m)</translation>
    </message>
    <message>
        <source>下肢距离 (m)</source>
        <translation>Lower-limb distance (m)</translation>
    </message>
    <message>
        <source>训练时间 (min)</source>
        <translation>Training time (min)</translation>
    </message>
    <message>
        <source>平均速度 (r/min)</source>
        <translation>Average speed (r/min)</translation>
    </message>
    <message>
        <source>最大速度 (r/min)</source>
        <translation>Maximum speed (r/min)</translation>
    </message>
    <message>
        <source>平均功率 (W)</source>
        <translation>Average power (W)</translation>
    </message>
    <message>
        <source>做功 (kJ)</source>
        <translation>Work (kJ)</translation>
    </message>
    <message>
        <source>平均阻力 (档)</source>
        <translation>Average resistance (level)</translation>
    </message>
    <message>
        <source>主动时间占比 (%)</source>
        <translation>Active share of the time (%)</translation>
    </message>
    <message>
        <source>左右不对称 (%)</source>
        <translation>Left/right asymmetry (%)</translation>
    </message>
    <message>
        <source>痉挛次数</source>
        <translation>Spasms</translation>
    </message>
    <message>
        <source>通道 %1 平均电流 (mA)</source>
        <translation>Channel %1 mean current (mA)</translation>
    </message>
    <message>
        <source>每次训练的上肢距离</source>
        <translation>Upper-limb distance per session</translation>
    </message>
    <message>
        <source>每次训练的下肢距离</source>
        <translation>Lower-limb distance per session</translation>
    </message>
    <message>
        <source>每次训练的时间</source>
        <translation>Training time per session</translation>
    </message>
    <message>
        <source>平均速度</source>
        <translation>Average speed</translation>
    </message>
    <message>
        <source>最大速度</source>
        <translation>Maximum speed</translation>
    </message>
    <message>
        <source>平均功率</source>
        <translation>Average power</translation>
    </message>
    <message>
        <source>每次训练的做功</source>
        <translation>Work per session</translation>
    </message>
    <message>
        <source>平均阻力</source>
        <translation>Average resistance</translation>
    </message>
    <message>
        <source>主动时间占比</source>
        <translation>Active share of the time</translation>
    </message>
    <message>
        <source>左右不对称</source>
        <translation>Left/right asymmetry</translation>
    </message>
    <message>
        <source>每次训练的痉挛次数</source>
        <translation>Spasms per session</translation>
    </message>
    <message>
        <source>通道 %1 的平均电流</source>
        <translation>Mean current of channel %1</translation>
    </message>
    <message>
        <source>档</source>
        <translation>level</translation>
    </message>
    <message>
        <source>在同一天内</source>
        <translation>within one day</translation>
    </message>
    <message>
        <source>在最近%1天内</source>
        <translation>over the last %1 days</translation>
    </message>
    <message>
        <source>在最近%1周内</source>
        <translation>over the last %1 weeks</translation>
    </message>
    <message>
        <source>%1%2基本不变</source>
        <translation>%1 stayed about the same %2</translation>
    </message>
    <message>
        <source>%1%2从 0 上升到 %3</source>
        <translation>%1 rose from 0 to %3 %2</translation>
    </message>
    <message>
        <source>%1%2上升了 %3 %</source>
        <translation>%1 rose %3 % %2</translation>
    </message>
    <message>
        <source>%1%2下降了 %3 %</source>
        <translation>%1 fell %3 % %2</translation>
    </message>
    <message>
        <source>%1 分钟</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>%1 小时 %2 分钟</source>
        <translation>%1 h %2 min</translation>
    </message>
</context>
<context>
    <name>ProtectGameStart</name>
    <message>
        <source>加载中...</source>
        <translation>Loading...</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>不可重复开启进程</source>
        <translation>The program is already running</translation>
    </message>
</context>
<context>
    <name>QuitBySpeedDialog</name>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>速度已超99r/min,设备将在5s内停止</source>
        <translation>Over 99 r/min: the device stops within 5 s</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>速度已恢复正常，训练继续。</source>
        <translation>The speed is back to normal: the training goes on.</translation>
    </message>
    <message>
        <source>电刺激保持关闭，直到训练重新开始。</source>
        <translation>Stimulation stays off until the training is started again.</translation>
    </message>
    <message>
        <source>知道了</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>电刺激已关闭。</source>
        <translation>Stimulation is off.</translation>
    </message>
    <message>
        <source>请让患者放慢：倒计时结束前速度降到99r/min以下，训练继续；否则训练停止。</source>
        <translation>Ask the patient to slow down: below 99 r/min before the count-down ends, the training goes on; otherwise it stops.</translation>
    </message>
    <message>
        <source>立即停止训练</source>
        <translation>Stop the training now</translation>
    </message>
</context>
<context>
    <name>QuitGameDialog</name>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>游戏正在运行中，确认退出吗?</source>
        <translation>The game is running. Quit anyway?</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Confirm</translation>
    </message>
</context>
<context>
    <name>RecipeXmlControl</name>
    <message>
        <source>处方文件 %1 未能读取：%2</source>
        <translation>The recipe file %1 was not read: %2</translation>
    </message>
</context>
<context>
    <name>RecordTexts</name>
    <message>
        <source>%1 分钟</source>
        <translation>%1 min</translation>
    </message>
</context>
<context>
    <name>ReportDialogBase</name>
    <message>
        <source>女</source>
        <translation>Female</translation>
    </message>
    <message>
        <source>男</source>
        <translation>Male</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>报告保存成功</source>
        <translation>The report has been saved</translation>
    </message>
    <message>
        <source>保存文件</source>
        <translation>Save File</translation>
    </message>
    <message>
        <source>导出文件</source>
        <translation>Export File</translation>
    </message>
    <message>
        <source>文件打开失败</source>
        <translation>The file could not be opened</translation>
    </message>
    <message>
        <source>报告导出失败</source>
        <translation>The report could not be exported</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>报告导出成功</source>
        <translation>The report has been exported</translation>
    </message>
    <message>
        <source>保存失败</source>
        <translation>Save failed</translation>
    </message>
    <message>
        <source>本次训练的报告没有保存：%1</source>
        <translation>The report of this training was not saved: %1</translation>
    </message>
    <message>
        <source>训练数据仍在此窗口中。请检查电脑的磁盘空间后再点击“保存”，或先点击“导出”存为 PDF 文件；仍无法保存时，请联系技术人员。</source>
        <translation>The training data are still in this window. Check the computer's free disk space and tap "Save" again, or tap "Export" to keep it as a PDF file first; if it still cannot be saved, call the technician.</translation>
    </message>
    <message>
        <source>训练进展</source>
        <translation>Progress</translation>
    </message>
</context>
<context>
    <name>ReportExport</name>
    <message>
        <source>上下肢主被动康复训练仪报告</source>
        <translation>Rehabilitation Training Report</translation>
    </message>
    <message>
        <source>患者</source>
        <translation>Patient</translation>
    </message>
    <message>
        <source>姓名：</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>患者编号</source>
        <translation>Patient number</translation>
    </message>
    <message>
        <source>性别：</source>
        <translation>Sex:</translation>
    </message>
    <message>
        <source>女</source>
        <translation>Female</translation>
    </message>
    <message>
        <source>男</source>
        <translation>Male</translation>
    </message>
    <message>
        <source>年龄：</source>
        <translation>Age:</translation>
    </message>
    <message>
        <source>电话：</source>
        <translation>Phone:</translation>
    </message>
    <message>
        <source>备注：</source>
        <translation>Remarks:</translation>
    </message>
    <message>
        <source>训练</source>
        <translation>Training</translation>
    </message>
    <message>
        <source>开始时间</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>训练时长</source>
        <translation>Duration</translation>
    </message>
    <message>
        <source>训练模式</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>训练部位：</source>
        <translation>Body part:</translation>
    </message>
    <message>
        <source>结束原因:</source>
        <translation>Ended by:</translation>
    </message>
    <message>
        <source>训练距离(m)</source>
        <translation>Distance (m)</translation>
    </message>
    <message>
        <source>痉挛次数</source>
        <translation>Spasms</translation>
    </message>
    <message>
        <source>平均速度(r/min)</source>
        <translation>Average speed (rpm)</translation>
    </message>
    <message>
        <source>最大速度(r/min)</source>
        <translation>Maximum speed (rpm)</translation>
    </message>
    <message>
        <source>平均阻力(档)</source>
        <translation>Average resistance (level)</translation>
    </message>
    <message>
        <source>最大阻力(档)</source>
        <translation>Maximum resistance (level)</translation>
    </message>
    <message>
        <source>平衡度</source>
        <translation>Balance</translation>
    </message>
    <message>
        <source>左平衡</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>右平衡</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>主被动时间占比</source>
        <translation>Active/passive time</translation>
    </message>
    <message>
        <source>主动时间</source>
        <translation>Active time</translation>
    </message>
    <message>
        <source>被动时间</source>
        <translation>Passive time</translation>
    </message>
    <message>
        <source>主被动距离占比</source>
        <translation>Active/passive distance</translation>
    </message>
    <message>
        <source>主动距离</source>
        <translation>Active distance</translation>
    </message>
    <message>
        <source>被动距离</source>
        <translation>Passive distance</translation>
    </message>
    <message>
        <source>导出时间：%1</source>
        <translation>Exported: %1</translation>
    </message>
</context>
<context>
    <name>SelectUserDialog</name>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>确认选择当前用户?</source>
        <translation>Select this patient?</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Confirm</translation>
    </message>
</context>
<context>
    <name>SessionEndReason</name>
    <message>
        <source>未知</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>手动停止</source>
        <translation>Stopped by the therapist</translation>
    </message>
    <message>
        <source>训练时间到</source>
        <translation>Training time over</translation>
    </message>
    <message>
        <source>第三次痉挛</source>
        <translation>Third spasm</translation>
    </message>
    <message>
        <source>转速过高</source>
        <translation>Over-speed</translation>
    </message>
    <message>
        <source>急停</source>
        <translation>Emergency Stop</translation>
    </message>
    <message>
        <source>训练仪连接中断</source>
        <translation>Trainer link lost</translation>
    </message>
    <message>
        <source>电刺激连接中断</source>
        <translation>Stimulation link lost</translation>
    </message>
    <message>
        <source>游戏结束</source>
        <translation>Game ended</translation>
    </message>
    <message>
        <source>返回退出</source>
        <translation>Left with the back button</translation>
    </message>
    <message>
        <source>程序退出</source>
        <translation>Program ended</translation>
    </message>
</context>
<context>
    <name>SettingWidget</name>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>系统设置</source>
        <translation>System Settings</translation>
    </message>
    <message>
        <source>密码管理</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>产品信息</source>
        <translation>Product Information</translation>
    </message>
    <message>
        <source>语言</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>扭矩等级</source>
        <translation>Torque Level</translation>
    </message>
    <message>
        <source>低</source>
        <translation>Low</translation>
    </message>
    <message>
        <source>中</source>
        <translation>Middle</translation>
    </message>
    <message>
        <source>高</source>
        <translation>High</translation>
    </message>
    <message>
        <source>软件版本</source>
        <translation>Software Versions</translation>
    </message>
    <message>
        <source>上位机软件版本</source>
        <translation>Control program</translation>
    </message>
    <message>
        <source>下位机软件版本</source>
        <translation>Motor controller</translation>
    </message>
    <message>
        <source>高度调节</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>上升</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>下降</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>电刺激</source>
        <translation>Electrical Stimulation</translation>
    </message>
    <message>
        <source>配置</source>
        <translation>Configure</translation>
    </message>
    <message>
        <source>启用</source>
        <translation>Enable</translation>
    </message>
    <message>
        <source>脉搏血氧</source>
        <translation>Pulse Oximetry</translation>
    </message>
    <message>
        <source>搜索设备</source>
        <translation>Search Devices</translation>
    </message>
    <message>
        <source>未连接</source>
        <translation>Not connected</translation>
    </message>
    <message>
        <source>原密码</source>
        <translation>Old password</translation>
    </message>
    <message>
        <source>请输入原密码</source>
        <translation>Enter the old password</translation>
    </message>
    <message>
        <source>原密码输入错误</source>
        <translation>Wrong old password</translation>
    </message>
    <message>
        <source>新密码</source>
        <translation>New password</translation>
    </message>
    <message>
        <source>请输入新密码</source>
        <translation>Enter the new password</translation>
    </message>
    <message>
        <source>确认密码</source>
        <translation>Confirm password</translation>
    </message>
    <message>
        <source>请再次输入新密码</source>
        <translation>Enter the new password again</translation>
    </message>
    <message>
        <source>两次输入的密码不同</source>
        <translation>The two passwords differ</translation>
    </message>
    <message>
        <source>重置密码</source>
        <translation>Reset Password</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>已启用</source>
        <translation>Enabled</translation>
    </message>
    <message>
        <source>已连接</source>
        <translation>Connected</translation>
    </message>
    <message>
        <source>诊所服务器</source>
        <translation>Clinic server</translation>
    </message>
    <message>
        <source>立即同步</source>
        <translation>Sync now</translation>
    </message>
    <message>
        <source>服务器：%1</source>
        <translation>Server: %1</translation>
    </message>
    <message>
        <source>未设置服务器</source>
        <translation>No server set</translation>
    </message>
    <message>
        <source>上次同步：%1</source>
        <translation>Last sync: %1</translation>
    </message>
    <message>
        <source>上次同步：无</source>
        <translation>Last sync: none</translation>
    </message>
    <message>
        <source>数据备份</source>
        <translation>Data backup</translation>
    </message>
    <message>
        <source>备份数据</source>
        <translation>Back up data</translation>
    </message>
    <message>
        <source>恢复数据</source>
        <translation>Restore data</translation>
    </message>
    <message>
        <source>选择备份位置</source>
        <translation>Choose where to back up</translation>
    </message>
    <message>
        <source>数据已备份到 %1</source>
        <translation>The data were backed up to %1</translation>
    </message>
    <message>
        <source>备份失败：%1</source>
        <translation>Backup failed: %1</translation>
    </message>
    <message>
        <source>选择要恢复的备份文件夹</source>
        <translation>Choose the backup folder to restore</translation>
    </message>
    <message>
        <source>恢复失败：%1</source>
        <translation>Restore failed: %1</translation>
    </message>
    <message>
        <source>数据已恢复。被替换的文件保存在 %1</source>
        <translation>The data were restored. The replaced files are kept in %1</translation>
    </message>
</context>
<context>
    <name>ShutdeonDialog</name>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>是否关机?</source>
        <translation>Switch the computer off?</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Confirm</translation>
    </message>
</context>
<context>
    <name>SidePanels</name>
    <message>
        <source>收起侧栏</source>
        <translation>Hide the side panels</translation>
    </message>
    <message>
        <source>展开侧栏</source>
        <translation>Show the side panels</translation>
    </message>
</context>
<context>
    <name>SoundDialog</name>
    <message>
        <source>音量</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>提示：音量调节</source>
        <translation>Tip: adjust the volume</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>未找到声音设备：报警声和语音提示都听不到。</source>
        <translation>No sound device found: alarms and spoken prompts will not be heard.</translation>
    </message>
</context>
<context>
    <name>SpasmTipsDialog</name>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>请注意发生3次痉挛,训练将停止!</source>
        <translation>Attention: spasm 3 detected, the training will stop!</translation>
    </message>
    <message>
        <source>请注意发生%1次痉挛!</source>
        <translation>Attention: spasm %1 detected!</translation>
    </message>
    <message>
        <source>电机已停止，训练已结束。</source>
        <translation>The motor has stopped and the training has ended.</translation>
    </message>
    <message>
        <source>电刺激已关闭。</source>
        <translation>Stimulation is off.</translation>
    </message>
    <message>
        <source>请检查患者，然后点击“确认”查看训练报告。</source>
        <translation>Check the patient, then tap "Confirm" to see the training report.</translation>
    </message>
    <message>
        <source>电机已反向转动，现在的方向：%1。</source>
        <translation>The motor has reversed: the direction is now %1.</translation>
    </message>
    <message>
        <source>正向</source>
        <translation>Forward</translation>
    </message>
    <message>
        <source>逆向</source>
        <translation>Backward</translation>
    </message>
    <message>
        <source>请检查患者；点击“确认”后，训练按新方向继续。</source>
        <translation>Check the patient; after "Confirm" the training goes on in the new direction.</translation>
    </message>
</context>
<context>
    <name>StageNotice</name>
    <message>
        <source>被动</source>
        <translation>Passive</translation>
    </message>
    <message>
        <source>主动</source>
        <translation>Active</translation>
    </message>
    <message>
        <source>主被动</source>
        <translation>Passive &amp; Active</translation>
    </message>
    <message>
        <source>模式切换中</source>
        <translation>Switching mode</translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>数据库文件无法使用：%1</source>
        <translation>The database file cannot be used: %1</translation>
    </message>
    <message>
        <source>问题：%1</source>
        <translation>Problem: %1</translation>
    </message>
    <message>
        <source>程序将退出，以免已存储的患者和训练看似丢失。请从备份恢复该文件，或联系技术人员。</source>
        <translation>The program ends so that stored patients and trainings do not appear to be lost. Restore the file from a backup, or call the technician.</translation>
    </message>
    <message>
        <source>配置文件 %1 无法使用：%2。程序将退出，请联系技术人员。</source>
        <translation>The configuration file %1 cannot be used: %2. The program will close; please call the technician.</translation>
    </message>
</context>
<context>
    <name>SyncStatus</name>
    <message>
        <source>同步关闭</source>
        <translation>Sync off</translation>
    </message>
    <message>
        <source>已同步</source>
        <translation>Synced</translation>
    </message>
    <message>
        <source>%1 条待同步</source>
        <translation>%1 waiting</translation>
    </message>
    <message>
        <source>服务器无法连接（自 %1 起）</source>
        <translation>Server not reachable (since %1)</translation>
    </message>
</context>
<context>
    <name>TargetChooserDialog</name>
    <message>
        <source>选择保存位置</source>
        <translation>Choose where to save</translation>
    </message>
    <message>
        <source>文件名</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>其他文件夹</source>
        <translation>Other folder</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>移动磁盘 %1</source>
        <translation>Removable drive %1</translation>
    </message>
    <message>
        <source>文档</source>
        <translation>Documents</translation>
    </message>
    <message>
        <source>主文件夹</source>
        <translation>Home folder</translation>
    </message>
    <message>
        <source>已有同名文件，保存将替换它</source>
        <translation>A file of this name exists; saving replaces it</translation>
    </message>
</context>
<context>
    <name>TitleWidget</name>
    <message>
        <source>返回</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>功能选择</source>
        <translation>Function Selection</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>用户管理</source>
        <translation>Patients</translation>
    </message>
    <message>
        <source>软件设置</source>
        <translation>Software Settings</translation>
    </message>
    <message>
        <source>参数设置</source>
        <translation>Parameter Settings</translation>
    </message>
    <message>
        <source>FES参数</source>
        <translation>FES Parameters</translation>
    </message>
    <message>
        <source>踏车参数</source>
        <translation>Cycling Parameters</translation>
    </message>
    <message>
        <source>模式选择</source>
        <translation>Training Mode</translation>
    </message>
    <message>
        <source>FES踏车训练</source>
        <translation>FES Cycling Training</translation>
    </message>
</context>
<context>
    <name>TorqueDialog</name>
    <message>
        <source>扭矩等级</source>
        <translation>Torque Level</translation>
    </message>
    <message>
        <source>请输入密码以更改扭矩等级</source>
        <translation>Enter the password to change the torque level</translation>
    </message>
    <message>
        <source>请输入密码</source>
        <translation>Enter password</translation>
    </message>
    <message>
        <source>密码输入错误</source>
        <translation>Wrong password</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>恢复数据</source>
        <translation>Restore data</translation>
    </message>
    <message>
        <source>请输入密码以恢复数据；当前数据将另存后被替换</source>
        <translation>Enter the password to restore the data; the current data are kept aside and replaced</translation>
    </message>
</context>
<context>
    <name>TrainManager</name>
    <message>
        <source>功能选择</source>
        <translation>Function Selection</translation>
    </message>
    <message>
        <source>踏车训练</source>
        <translation>Cycling Training</translation>
    </message>
    <message>
        <source>FES踏车训练</source>
        <translation>FES Cycling Training</translation>
    </message>
    <message>
        <source>FES训练</source>
        <translation>FES Training</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>患者管理</source>
        <translation>Patients</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>确定退出程序吗？</source>
        <translation>Quit the program?</translation>
    </message>
    <message>
        <source>所有电刺激输出将被关闭。</source>
        <translation>All stimulation outputs will be switched off.</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>TrainRecord</name>
    <message>
        <source>被动</source>
        <translation>Passive</translation>
    </message>
    <message>
        <source>主动</source>
        <translation>Active</translation>
    </message>
    <message>
        <source>助力</source>
        <translation>Assisted</translation>
    </message>
    <message>
        <source>等速</source>
        <translation>Isokinetic</translation>
    </message>
    <message>
        <source>上肢带下肢</source>
        <translation>Upper Limb Drives Lower</translation>
    </message>
    <message>
        <source>下肢带上肢</source>
        <translation>Lower Limb Drives Upper</translation>
    </message>
    <message>
        <source>主被动</source>
        <translation>Passive &amp; Active</translation>
    </message>
    <message>
        <source>FES</source>
        <translation>FES</translation>
    </message>
    <message>
        <source>水平上肢</source>
        <translation>Upper limb (horizontal)</translation>
    </message>
    <message>
        <source>下肢</source>
        <translation>Lower Limb</translation>
    </message>
    <message>
        <source>上下肢</source>
        <translation>Upper and Lower</translation>
    </message>
    <message>
        <source>垂直上肢</source>
        <translation>Upper limb (vertical)</translation>
    </message>
    <message>
        <source>训练记录</source>
        <translation>Training records</translation>
    </message>
    <message>
        <source>选择</source>
        <translation>Select</translation>
    </message>
    <message>
        <source>训练日期</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>训练模式</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>训练部位</source>
        <translation>Body part</translation>
    </message>
    <message>
        <source>查看</source>
        <translation>View</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>上一页</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>下一页</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>跳转到</source>
        <translation>Go to</translation>
    </message>
    <message>
        <source>页</source>
        <translation>page</translation>
    </message>
    <message>
        <source>结束原因</source>
        <translation>Ended by</translation>
    </message>
    <message>
        <source>训练进展</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>训练时长</source>
        <translation>Duration</translation>
    </message>
</context>
<context>
    <name>TrainReport</name>
    <message>
        <source>训练报告</source>
        <translation>Training Report</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>上下肢主被动康复训练仪报告</source>
        <translation>Rehabilitation Training Report</translation>
    </message>
    <message>
        <source>报告日期:</source>
        <translation>Report date:</translation>
    </message>
    <message>
        <source>训练部位</source>
        <translation>Body part</translation>
    </message>
    <message>
        <source>姓名：</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>性别：</source>
        <translation>Sex:</translation>
    </message>
    <message>
        <source>年龄：</source>
        <translation>Age:</translation>
    </message>
    <message>
        <source>电话：</source>
        <translation>Phone:</translation>
    </message>
    <message>
        <source>训练模式</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>训练部位：</source>
        <translation>Body part:</translation>
    </message>
    <message>
        <source>备注：</source>
        <translation>Remarks:</translation>
    </message>
    <message>
        <source>训练时间(min:s)</source>
        <translation>Training time (min:s)</translation>
    </message>
    <message>
        <source>训练距离(m)</source>
        <translation>Distance (m)</translation>
    </message>
    <message>
        <source>痉挛次数</source>
        <translation>Spasms</translation>
    </message>
    <message>
        <source>平均速度(r/min)</source>
        <translation>Average speed (rpm)</translation>
    </message>
    <message>
        <source>最大速度(r/min)</source>
        <translation>Maximum speed (rpm)</translation>
    </message>
    <message>
        <source>最大阻力(档)</source>
        <translation>Maximum resistance (level)</translation>
    </message>
    <message>
        <source>平均阻力(档)</source>
        <translation>Average resistance (level)</translation>
    </message>
    <message>
        <source>平衡度</source>
        <translation>Balance</translation>
    </message>
    <message>
        <source>左平衡</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>右平衡</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>主被动时间占比</source>
        <translation>Active/passive time</translation>
    </message>
    <message>
        <source>主动时间</source>
        <translation>Active time</translation>
    </message>
    <message>
        <source>被动时间</source>
        <translation>Passive time</translation>
    </message>
    <message>
        <source>主被动距离占比</source>
        <translation>Active/passive distance</translation>
    </message>
    <message>
        <source>主动距离</source>
        <translation>Active distance</translation>
    </message>
    <message>
        <source>被动距离</source>
        <translation>Passive distance</translation>
    </message>
    <message>
        <source>导出</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>不保存</source>
        <translation>Don't Save</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>结束原因:</source>
        <translation>Ended by:</translation>
    </message>
</context>
<context>
    <name>TrainReportThreeTwo</name>
    <message>
        <source>训练报告</source>
        <translation>Training Report</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>上下肢主被动康复训练仪报告</source>
        <translation>Rehabilitation Training Report</translation>
    </message>
    <message>
        <source>报告日期:</source>
        <translation>Report date:</translation>
    </message>
    <message>
        <source>训练部位</source>
        <translation>Body part</translation>
    </message>
    <message>
        <source>姓名：</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>性别：</source>
        <translation>Sex:</translation>
    </message>
    <message>
        <source>年龄：</source>
        <translation>Age:</translation>
    </message>
    <message>
        <source>电话：</source>
        <translation>Phone:</translation>
    </message>
    <message>
        <source>训练模式</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>训练部位：</source>
        <translation>Body part:</translation>
    </message>
    <message>
        <source>备注：</source>
        <translation>Remarks:</translation>
    </message>
    <message>
        <source>训练时间(min:s)</source>
        <translation>Training time (min:s)</translation>
    </message>
    <message>
        <source>训练距离(m)</source>
        <translation>Distance (m)</translation>
    </message>
    <message>
        <source>痉挛次数</source>
        <translation>Spasms</translation>
    </message>
    <message>
        <source>平均速度(r/min)</source>
        <translation>Average speed (rpm)</translation>
    </message>
    <message>
        <source>最大速度(r/min)</source>
        <translation>Maximum speed (rpm)</translation>
    </message>
    <message>
        <source>最大阻力(档)</source>
        <translation>Maximum resistance (level)</translation>
    </message>
    <message>
        <source>平均阻力(档)</source>
        <translation>Average resistance (level)</translation>
    </message>
    <message>
        <source>主被动时间占比</source>
        <translation>Active/passive time</translation>
    </message>
    <message>
        <source>主动时间</source>
        <translation>Active time</translation>
    </message>
    <message>
        <source>被动时间</source>
        <translation>Passive time</translation>
    </message>
    <message>
        <source>主被动距离占比</source>
        <translation>Active/passive distance</translation>
    </message>
    <message>
        <source>主动距离</source>
        <translation>Active distance</translation>
    </message>
    <message>
        <source>被动距离</source>
        <translation>Passive distance</translation>
    </message>
    <message>
        <source>导出</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>不保存</source>
        <translation>Don't Save</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>结束原因:</source>
        <translation>Ended by:</translation>
    </message>
</context>
<context>
    <name>TrainReportTwoThree</name>
    <message>
        <source>训练报告</source>
        <translation>Training Report</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>上下肢主被动康复训练仪报告</source>
        <translation>Rehabilitation Training Report</translation>
    </message>
    <message>
        <source>报告日期:</source>
        <translation>Report date:</translation>
    </message>
    <message>
        <source>训练部位</source>
        <translation>Body part</translation>
    </message>
    <message>
        <source>姓名：</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>性别：</source>
        <translation>Sex:</translation>
    </message>
    <message>
        <source>年龄：</source>
        <translation>Age:</translation>
    </message>
    <message>
        <source>电话：</source>
        <translation>Phone:</translation>
    </message>
    <message>
        <source>训练模式</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>训练部位：</source>
        <translation>Body part:</translation>
    </message>
    <message>
        <source>备注：</source>
        <translation>Remarks:</translation>
    </message>
    <message>
        <source>训练时间(min:s)</source>
        <translation>Training time (min:s)</translation>
    </message>
    <message>
        <source>训练距离(m)</source>
        <translation>Distance (m)</translation>
    </message>
    <message>
        <source>痉挛次数</source>
        <translation>Spasms</translation>
    </message>
    <message>
        <source>平均速度(r/min)</source>
        <translation>Average speed (rpm)</translation>
    </message>
    <message>
        <source>最大速度(r/min)</source>
        <translation>Maximum speed (rpm)</translation>
    </message>
    <message>
        <source>平衡度</source>
        <translation>Balance</translation>
    </message>
    <message>
        <source>左平衡</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>右平衡</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>主被动时间占比</source>
        <translation>Active/passive time</translation>
    </message>
    <message>
        <source>主动时间</source>
        <translation>Active time</translation>
    </message>
    <message>
        <source>被动时间</source>
        <translation>Passive time</translation>
    </message>
    <message>
        <source>主被动距离占比</source>
        <translation>Active/passive distance</translation>
    </message>
    <message>
        <source>主动距离</source>
        <translation>Active distance</translation>
    </message>
    <message>
        <source>被动距离</source>
        <translation>Passive distance</translation>
    </message>
    <message>
        <source>导出</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>不保存</source>
        <translation>Don't Save</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>结束原因:</source>
        <translation>Ended by:</translation>
    </message>
</context>
<context>
    <name>TrainReportTwoTwo</name>
    <message>
        <source>训练报告</source>
        <translation>Training Report</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>上下肢主被动康复训练仪报告</source>
        <translation>Rehabilitation Training Report</translation>
    </message>
    <message>
        <source>报告日期:</source>
        <translation>Report date:</translation>
    </message>
    <message>
        <source>训练部位</source>
        <translation>Body part</translation>
    </message>
    <message>
        <source>姓名：</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>性别：</source>
        <translation>Sex:</translation>
    </message>
    <message>
        <source>年龄：</source>
        <translation>Age:</translation>
    </message>
    <message>
        <source>电话：</source>
        <translation>Phone:</translation>
    </message>
    <message>
        <source>训练模式</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>训练部位：</source>
        <translation>Body part:</translation>
    </message>
    <message>
        <source>备注：</source>
        <translation>Remarks:</translation>
    </message>
    <message>
        <source>训练时间(min:s)</source>
        <translation>Training time (min:s)</translation>
    </message>
    <message>
        <source>训练距离(m)</source>
        <translation>Distance (m)</translation>
    </message>
    <message>
        <source>痉挛次数</source>
        <translation>Spasms</translation>
    </message>
    <message>
        <source>平均速度(r/min)</source>
        <translation>Average speed (rpm)</translation>
    </message>
    <message>
        <source>最大速度(r/min)</source>
        <translation>Maximum speed (rpm)</translation>
    </message>
    <message>
        <source>主被动时间占比</source>
        <translation>Active/passive time</translation>
    </message>
    <message>
        <source>主动时间</source>
        <translation>Active time</translation>
    </message>
    <message>
        <source>被动时间</source>
        <translation>Passive time</translation>
    </message>
    <message>
        <source>主被动距离占比</source>
        <translation>Active/passive distance</translation>
    </message>
    <message>
        <source>主动距离</source>
        <translation>Active distance</translation>
    </message>
    <message>
        <source>被动距离</source>
        <translation>Passive distance</translation>
    </message>
    <message>
        <source>导出</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>不保存</source>
        <translation>Don't Save</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>%1岁</source>
        <translation>%1 years</translation>
    </message>
    <message>
        <source>结束原因:</source>
        <translation>Ended by:</translation>
    </message>
</context>
<context>
    <name>TrainingParamSetting</name>
    <message>
        <source>参数设置</source>
        <translation>Parameter Settings</translation>
    </message>
    <message>
        <source>训练参数</source>
        <translation>Training Parameters</translation>
    </message>
    <message>
        <source>训练时间</source>
        <translation>Training time</translation>
    </message>
    <message>
        <source>训练阻力</source>
        <translation>Resistance</translation>
    </message>
    <message>
        <source>档</source>
        <translation>level</translation>
    </message>
    <message>
        <source>训练速度</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>转向</source>
        <translation>Direction</translation>
    </message>
    <message>
        <source>正向</source>
        <translation>Forward</translation>
    </message>
    <message>
        <source>逆向</source>
        <translation>Backward</translation>
    </message>
    <message>
        <source>痉挛保护</source>
        <translation>Spasm protection</translation>
    </message>
    <message>
        <source>痉挛等级</source>
        <translation>Spasm level</translation>
    </message>
    <message>
        <source>低</source>
        <translation>Low</translation>
    </message>
    <message>
        <source>中</source>
        <translation>Middle</translation>
    </message>
    <message>
        <source>高</source>
        <translation>High</translation>
    </message>
    <message>
        <source>高度调节</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>设定速度已超30r/min，确认使用该速度训练吗？</source>
        <translation>The set speed is above 30 r/min. Train at this speed?</translation>
    </message>
</context>
<context>
    <name>TrainingSession</name>
    <message>
        <source>训练器没有应答，不能开始训练。请检查训练器的电源和连接线，稍后再试。</source>
        <translation>The trainer does not answer: the training cannot start. Check the trainer's power and cable, then try again.</translation>
    </message>
</context>
<context>
    <name>UserDialog</name>
    <message>
        <source>新建用户</source>
        <translation>New patient</translation>
    </message>
    <message>
        <source>ID：</source>
        <translation>ID:</translation>
    </message>
    <message>
        <source>姓名：</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>性别：</source>
        <translation>Sex:</translation>
    </message>
    <message>
        <source>男</source>
        <translation>Male</translation>
    </message>
    <message>
        <source>女</source>
        <translation>Female</translation>
    </message>
    <message>
        <source>生日：</source>
        <translation>Birthday:</translation>
    </message>
    <message>
        <source>电话：</source>
        <translation>Phone:</translation>
    </message>
    <message>
        <source>部位：</source>
        <translation>Body part:</translation>
    </message>
    <message>
        <source>上肢</source>
        <translation>Upper Limb</translation>
    </message>
    <message>
        <source>下肢</source>
        <translation>Lower Limb</translation>
    </message>
    <message>
        <source>上下肢</source>
        <translation>Upper and Lower</translation>
    </message>
    <message>
        <source>备注：</source>
        <translation>Remarks:</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>用户名不能为空</source>
        <translation>The name must not be empty.</translation>
    </message>
    <message>
        <source>添加成功</source>
        <translation>Patient added.</translation>
    </message>
    <message>
        <source>更新成功</source>
        <translation>Patient updated.</translation>
    </message>
    <message>
        <source>编辑用户</source>
        <translation>Edit patient</translation>
    </message>
    <message>
        <source>未知</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>已有姓名和生日相同的患者：%1，生日 %2，编号 %3。是同一位患者时，请取消并在列表中选择该患者。</source>
        <translation>A patient with the same name and birthday is already stored: %1, born %2, number %3. If this is the same person, cancel and choose that patient in the list.</translation>
    </message>
    <message>
        <source>仍然保存</source>
        <translation>Save anyway</translation>
    </message>
</context>
<context>
    <name>UserManager</name>
    <message>
        <source>用户列表</source>
        <translation>Patients</translation>
    </message>
    <message>
        <source>姓名或者ID</source>
        <translation>Name or ID</translation>
    </message>
    <message>
        <source>搜索</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>姓名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>性别</source>
        <translation>Sex</translation>
    </message>
    <message>
        <source>新建</source>
        <translation>New</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>选择</source>
        <translation>Select</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>未查到该用户信息</source>
        <translation>Patient not found.</translation>
    </message>
    <message>
        <source>未找到匹配的患者</source>
        <translation>No patient matches the search</translation>
    </message>
    <message>
        <source>请先选择患者</source>
        <translation>Select a patient first</translation>
    </message>
</context>
<context>
    <name>VerticalToHorizonDialog</name>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>请将上肢训练部分由垂直</source>
        <translation>Please rotate the upper limb training part</translation>
    </message>
    <message>
        <source>旋转至水平进行训练</source>
        <translation>from vertical to horizontal for training</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Confirm</translation>
    </message>
</context>
</TS>
